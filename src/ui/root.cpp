/*
 * Ties the UI to the engine's world. CurrentStage makes a world's stage at first use, and Connect
 * hooks its root and timers into screen changes, pointer input and the frame phases. From then on
 * the world drives the root, which fits itself to the screen, turns a press and release into a
 * click, draws its children and advances the playing transitions. The hooks hold plain pointers
 * into the stage, so it must stay alive while they can run.
 */
#include "ui/root.h"

#include <algorithm>

#include "engine/input.h"
#include "engine/world.h"
#include "ui/stage.h"

namespace ui {
namespace {

// The stage belongs to the world it draws in, so it goes with it.
struct StageSlot {
    std::unique_ptr<Stage> stage;
};

void Connect(Stage& stage, engine::World& world) {
    UIRoot* root = stage.root.get();
    world.AddScreenListener([root](int w, int h) { root->ApplyScreenSize(w, h); });
    world.input().AddPointerHandler(
        [root](const engine::PointerEvent& e) {
            return root->HandlePointer(static_cast<int>(e.type), e.position, e.pointerId);
        },
        0);
    Timers* timers = &stage.timers;
    // The pages' timers and transitions run on unscaled time, yet stand still with the world.
    world.AddFrameHook(engine::FramePhase::Timers, [timers, &world] {
        if (!world.paused()) timers->Update(world.time().unscaledDeltaTime);
    });
    world.AddFrameHook(engine::FramePhase::Tweens, [&world] {
        if (!world.paused()) UIRoot::AdvanceTransitions(world.time().unscaledDeltaTime);
    });
    world.AddFrameHook(engine::FramePhase::Draw, [root, &world] {
        if (engine::Canvas* canvas = world.canvas()) root->DrawTo(*canvas);
    });
    root->ApplyScreenSize(world.screenWidth(), world.screenHeight());
}

}  // namespace

// For callers that must not create a stage, such as Untrack; null when there is none.
Stage* ExistingStage() {
    if (!engine::World::Exists()) return nullptr;
    return engine::World::Current().Owned<StageSlot>().stage.get();
}

Stage& CurrentStage() {
    engine::World& world = engine::World::Current();
    auto& slot = world.Owned<StageSlot>().stage;
    if (!slot) {
        // The slot is filled before the root is made and connected, so a call back into
        // CurrentStage meanwhile finds this stage instead of making another.
        slot = std::make_unique<Stage>();
        slot->root = std::make_shared<UIRoot>();
        slot->root->SetName("root");
        Connect(*slot, world);
    }
    return *slot;
}

UIRoot::UIRoot() = default;
UIRoot::~UIRoot() = default;

UIRoot& UIRoot::inst() { return *CurrentStage().root; }

void UIRoot::ApplyScreenSize(int screenWidth, int screenHeight) {
    if (screenWidth <= 0 || screenHeight <= 0) return;
    // The root's width stays fixed and its height follows the screen. For a design of 1000 by
    // 2000, a screen of 800 by 2000 gives scale 0.8 and a root of 1000 by 2500; 1500 by 2000 gives
    // scale 1 and a side offset of 250.
    contentScale_ = std::min(screenWidth / kDesignWidth, screenHeight / kDesignHeight);
    offset_ = {(screenWidth - kDesignWidth * contentScale_) / 2, 0};
    SetSize(kDesignWidth, screenHeight / contentScale_);
}

UIObject* UIRoot::HitTestAt(glm::vec2 p) {
    for (auto it = children().rbegin(); it != children().rend(); ++it) {
        UIObject* c = it->get();
        if (!c->shown()) continue;
        if (UIObject* hit = c->HitTest(c->LocalToParent().Unmap(p))) return hit;
    }
    return nullptr;
}

bool UIRoot::HandlePointer(int type, glm::vec2 screen, int pointerId) {
    using T = engine::PointerEvent::Type;
    glm::vec2 p = ScreenToRoot(screen);
    switch (static_cast<T>(type)) {
        case T::Down: {
            UIObject* hit = HitTestAt(p);
            if (!hit) return false;
            // A second finger takes the press over; the first one's release then fails the pointer
            // test and clicks nothing.
            if (UIObject* old = pressedTarget_.get()) old->SetPressed(false);
            pressedTarget_ = hit;
            pressedPointer_ = pointerId;
            hit->SetPressed(true);
            return true;
        }
        case T::Move: return pressedTarget_ && pressedPointer_ == pointerId;
        case T::Up: {
            if (pressedPointer_ != pointerId) return false;
            UIObject* target = pressedTarget_.get();
            bool wasPressed = pressedPointer_ >= 0;
            // Cleared before SetPressed and DispatchClick, so code they call finds no press left.
            pressedTarget_.reset();
            pressedPointer_ = -1;
            if (!target) return wasPressed;
            target->SetPressed(false);
            // A tap that ends on the object it began on (or inside it) is a click.
            UIObject* hit = HitTestAt(p);
            bool inside = false;
            // Walks up from the hit, so a release on a label inside the pressed button still
            // counts.
            for (UIObject* o = hit; o; o = o->parent())
                if (o == target) inside = true;
            if (inside) {
                EventContext context;
                context.initiator = hit;
                context.position = p;
                target->DispatchClick(context);
            }
            return true;
        }
    }
    return false;
}

void UIRoot::DrawTo(engine::Canvas& canvas) {
    DrawContext context{canvas, {offset_, {contentScale_, contentScale_}}, 1.0f};
    DrawChildren(context);
}

UIObject* UIRoot::FindPage(std::string_view name) const {
    for (auto it = children().rbegin(); it != children().rend(); ++it)
        if ((*it)->name() == name) return it->get();
    return nullptr;
}

void UIRoot::Track(Transition* t) {
    auto& list = CurrentStage().playing;
    // Kept unique, or Advance would run twice in a frame.
    if (std::find(list.begin(), list.end(), t) == list.end()) list.push_back(t);
}

void UIRoot::Untrack(Transition* t) {
    if (Stage* s = ExistingStage()) std::erase(s->playing, t);
}

void UIRoot::AdvanceTransitions(float dt) {
    Stage* s = ExistingStage();
    if (!s) return;
    auto playing = s->playing;  // advancing may finish (untrack) or start transitions
    // The copy may hold transitions that an earlier Advance has untracked; looking each up again
    // skips them, and ones started now wait for the next frame.
    for (Transition* t : playing)
        if (std::find(s->playing.begin(), s->playing.end(), t) != s->playing.end()) t->Advance(dt);
}

}  // namespace ui
