#pragma once
// Frame-stepped routines: C++20 coroutines resumed by the frame loop.
//
//   Routine Blink(Component* self) {
//       co_await Wait::Seconds(0.5);     // scaled game time; never ends at time scale 0
//       co_await Wait::NextFrame();
//       co_await Wait::Until([&] { return ready; });
//       co_await OtherRoutine();           // runs it on the same owner and waits for it
//   }
#include <coroutine>
#include <functional>
#include <memory>

namespace engine {

class Component;
struct RoutineState;

// What a suspended routine waits for.
struct Wait {
    enum class Kind { NextFrame, EndOfFrame, ScaledSeconds, RealSeconds, Until };
    Kind kind = Kind::NextFrame;
    double seconds = 0.0;
    std::function<bool()> condition;

    static Wait NextFrame() { return {Kind::NextFrame, 0.0, {}}; }
    static Wait EndOfFrame() { return {Kind::EndOfFrame, 0.0, {}}; }
    static Wait Seconds(double s) { return {Kind::ScaledSeconds, s, {}}; }
    static Wait RealSeconds(double s) { return {Kind::RealSeconds, s, {}}; }
    static Wait Until(std::function<bool()> c) { return {Kind::Until, 0.0, std::move(c)}; }
    static Wait While(std::function<bool()> c) {
        return Until([c = std::move(c)] { return !c(); });
    }
};

class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct WaitAwaiter {
        Wait wait;
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineState* state = nullptr;  // set by the scheduler when it takes the routine
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
        WaitAwaiter await_transform(Wait w) { return {std::move(w)}; }
        WaitAwaiter await_transform(Routine child);
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    ~Routine();
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;

    explicit operator bool() const { return static_cast<bool>(handle_); }
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_{};
};

// Names a started routine so it can be stopped or watched.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> state) : state_(std::move(state)) {}
    bool IsRunning() const;
    const std::weak_ptr<RoutineState>& state() const { return state_; }
    explicit operator bool() const { return !state_.expired(); }

private:
    std::weak_ptr<RoutineState> state_;
};

}  // namespace engine
