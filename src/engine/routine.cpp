/*
 * Connects coroutines to the world that runs them. A co_await stores its wait in the routine's
 * RoutineState, with the current frame and, for timed waits, the time to reach. Awaiting another
 * routine starts it in the world and becomes a wait for its end.
 */
#include "engine/routine.h"

#include "engine/log.h"
#include "engine/object.h"
#include "engine/routine_state.h"
#include "engine/world.h"

namespace engine {

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

void Routine::promise_type::unhandled_exception() noexcept {
    Log::Error("routine ended by an exception");
}

Routine::WaitAwaiter Routine::promise_type::await_transform(Routine child) {
    RoutineHandle started;
    if (state && World::Exists()) {
        auto& world = World::Current();
        started = state->ownerLife ? world.StartRoutine(const_cast<Component*>(state->owner), std::move(child))
                                   : world.StartDetached(std::move(child));
    }
    // A stopped child counts as ended, and so does one that was not started, since an empty handle
    // is not running; the parent goes on in either case.
    return {Wait::Until([started] { return !started.IsRunning(); })};
}

void Routine::WaitAwaiter::await_suspend(Handle h) noexcept {
    RoutineState* state = h.promise().state;
    if (!state) return;
    const TimeState& t = World::Current().time();
    state->wait = std::move(wait);
    state->suspendFrame = t.frameCount;
    // At time 10.0, a wait of 0.5 seconds sets the target to 10.5.
    if (state->wait.kind == Wait::Kind::ScaledSeconds) state->target = t.time + state->wait.seconds;
    if (state->wait.kind == Wait::Kind::RealSeconds) state->target = t.realtime + state->wait.seconds;
}

bool RoutineHandle::IsRunning() const {
    auto s = state_.lock();
    return s && !s->finished && !s->stopped;
}

bool RoutineState::OwnerAlive() const { return !ownerLife || ownerLife->alive; }

void RoutineState::Finish() {
    finished = true;
    if (handle) {
        // The member is emptied before destroy, so destructors in the coroutine frame that reach
        // this state find no handle to destroy twice.
        auto h = handle;
        handle = {};
        h.destroy();
    }
}

}  // namespace engine
