/*
 * Turns the stream of pointer events into state that can be read once per frame. One handler,
 * registered for the object's lifetime, keeps the finger list and the motion sum, both stamped
 * with a frame number. Readers compare the stamp with the current frame, so nothing has to be
 * reset when a frame ends.
 */
#include "services/overlays/touches.h"

#include <algorithm>
#include <climits>

#include "engine/camera.h"
#include "engine/input.h"
#include "engine/time.h"
#include "engine/world.h"

namespace services {
namespace {

constexpr int kWatchOrder = INT_MIN;  // sees each event first and never takes it

}  // namespace

Touches::Touches() {
    handler_ = engine::World::Current().input().AddPointerHandler(
        [this](const engine::PointerEvent& e) {
            glm::vec2 at = engine::ScreenPointFromInput(e.position);
            if (e.type == engine::PointerEvent::Type::Move) Moved(pointer_, at);
            pointer_ = at;
            // The mouse, pointer 0, has added to the motion by now but is not listed as a finger.
            if (e.pointerId < 1) return false;
            auto finger = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == e.pointerId; });
            using T = engine::PointerEvent::Type;
            if (e.type == T::Up) {
                if (finger != fingers_.end()) fingers_.erase(finger);
            } else if (finger == fingers_.end()) {
                // LONG_MIN equals no real frame number, so a finger that has just gone down reads
                // as not moved.
                fingers_.push_back({e.pointerId, at, LONG_MIN});
            } else if (e.type == T::Move && finger->position != at) {
                finger->position = at;
                finger->movedFrame = engine::Time::frameCount();
            }
            return false;
        },
        kWatchOrder);
}

Touches::~Touches() {
    // The handler captures this, so it must not outlast the object; the world may already be gone.
    if (engine::World::Exists()) engine::World::Current().input().RemoveHandler(handler_);
}

void Touches::Moved(glm::vec2 from, glm::vec2 to) {
    long frame = engine::Time::frameCount();
    // The first move of a new frame drops the old sum; moves of (3, 0) and (2, 1) in one frame
    // then give (5, 1).
    if (motionFrame_ != frame) motion_ = glm::vec2(0.0f);
    motion_ += to - from;
    motionFrame_ = frame;
}

glm::vec2 Touches::motion() const { return motionFrame_ == engine::Time::frameCount() ? motion_ : glm::vec2(0.0f); }

std::vector<Touches::Touch> Touches::Current() const {
    std::vector<Touch> out;
    long frame = engine::Time::frameCount();
    for (const Finger& f : fingers_) out.push_back({f.id, f.position, f.movedFrame == frame});
    return out;
}

}  // namespace services
