/*
 * Queues nothing itself but empties the queues that Push fills, updating the polled state and
 * offering each event to the handlers by order. Dispatch starts a new frame's state and then
 * delivers; DeliverNow delivers between frames and also records the presses, so that the next
 * Dispatch can count them in. Pointer events go out before keys and text.
 */
#include "engine/input.h"

#include <algorithm>
#include <utility>

namespace engine {

template <class V, class H>
static int Insert(V& list, H handler, int order, int id) {
    // upper_bound places a new handler after those of equal order: adding 0 to 0, 100 gives 0, 0,
    // 100 with the new one second.
    auto at = std::upper_bound(list.begin(), list.end(), order, [](int o, const auto& e) { return o < e.order; });
    list.insert(at, {id, order, std::move(handler)});
    return id;
}

int Input::AddPointerHandler(PointerHandler handler, int order) {
    return Insert(pointerHandlers_, std::move(handler), order, nextId_++);
}

int Input::AddKeyHandler(KeyHandler handler, int order) {
    return Insert(keyHandlers_, std::move(handler), order, nextId_++);
}

int Input::AddTextHandler(TextHandler handler, int order) {
    return Insert(textHandlers_, std::move(handler), order, nextId_++);
}

void Input::RemoveHandler(int id) {
    // The three lists share one id counter, so at most one entry matches.
    std::erase_if(pointerHandlers_, [id](const auto& e) { return e.id == id; });
    std::erase_if(keyHandlers_, [id](const auto& e) { return e.id == id; });
    std::erase_if(textHandlers_, [id](const auto& e) { return e.id == id; });
}

// Hands an event to the handlers in order until one takes it; a handler may add or remove handlers.
template <class H, class E>
static void Offer(const std::vector<H>& list, const E& event, bool onTopOnly) {
    // The list is sorted, so with onTopOnly the first handler above kOnTop ends the walk: orders
    // -200 and -100 are served, 0 and later are not.
    auto handlers = list;
    for (auto& h : handlers)
        if ((onTopOnly && h.order > Input::kOnTop) || h.fn(event)) break;
}

void Input::Dispatch(bool onTopOnly) {
    // Starts from the presses delivered early instead of from false. A press handed out by
    // DeliverNow thus reads as down through the next frame and is cleared by the Dispatch after
    // it.
    pressedThisFrame_ = std::exchange(earlyPressed_, false);
    releasedThisFrame_ = std::exchange(earlyReleased_, false);
    keysDown_ = std::exchange(earlyKeysDown_, {});
    Deliver(onTopOnly);
}

void Input::DeliverNow(bool onTopOnly) {
    early_ = true;
    Deliver(onTopOnly);
    early_ = false;
}

void Input::Deliver(bool onTopOnly) {
    // The queue is emptied first, so a pointer event pushed by a pointer handler waits for the
    // next delivery.
    auto pointers = std::move(pointerQueue_);
    pointerQueue_.clear();
    for (auto& e : pointers) {
        mouse_ = e.position;
        // A Down and an Up in one delivery leave pressed_ false but both this-frame flags true, so
        // a quick click can still be polled.
        if (e.type == PointerEvent::Type::Down) pressed_ = pressedThisFrame_ = true;
        if (e.type == PointerEvent::Type::Up) {
            pressed_ = false;
            releasedThisFrame_ = true;
        }
        if (early_) {
            earlyPressed_ |= e.type == PointerEvent::Type::Down;
            earlyReleased_ |= e.type == PointerEvent::Type::Up;
        }
        auto handlers = pointerHandlers_;  // a handler may add or remove handlers
        overUI_ = false;
        for (auto& h : handlers) {
            if (onTopOnly && h.order > kOnTop) break;
            if (h.fn(e)) overUI_ = true;
            if (overUI_) break;
        }
    }
    auto keys = std::move(keyQueue_);
    keyQueue_.clear();
    for (auto& event : keys) {
        if (auto* text = std::get_if<TextEvent>(&event)) {
            Offer(textHandlers_, *text, onTopOnly);
            continue;
        }
        const KeyEvent& k = std::get<KeyEvent>(event);
        if (k.down) {
            // Key state changes before the handlers are asked, so it holds even when one takes the
            // key or onTopOnly holds them back. A release leaves keysDown_ alone, so a short tap
            // still shows in GetKeyDown.
            keysHeld_.insert(k.key);
            keysDown_.insert(k.key);
            if (early_) earlyKeysDown_.insert(k.key);
        } else {
            keysHeld_.erase(k.key);
        }
        Offer(keyHandlers_, k, onTopOnly);
    }
}

}  // namespace engine
