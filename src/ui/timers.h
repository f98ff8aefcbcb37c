#pragma once
// Repeating timers of the current engine::World, run in the timers phase of each frame on the
// unscaled frame time. A timer fires at most once per frame: when its elapsed time reaches the
// interval, the interval is taken off and the timer fires once; a remainder above 0.03 s (a tick
// that fell due more than once this frame) is dropped rather than caught up. They stand still
// while the world is paused.
#include <any>
#include <functional>
#include <vector>

namespace ui {

class Timers {
public:
    using Callback = std::function<void(std::any param)>;
    static constexpr float kMaxCarry = 0.03f;

    static Timers& inst();

    // repeat: number of firings, 0 = no limit. Returns the timer's id (never 0).
    int Add(float interval, int repeat, Callback callback, std::any param = {});
    // Fires once on the next timers phase.
    int CallLater(Callback callback, std::any param = {}) { return Add(0, 1, std::move(callback), std::move(param)); }
    void Remove(int id);
    bool Exists(int id) const;
    int count() const;

    // Called once per frame.
    void Update(float dt);

private:
    struct Entry {
        int id;
        float interval;
        int repeat;
        Callback callback;
        std::any param;
        float elapsed = 0;
        int fired = 0;
        bool removed = false;
    };
    std::vector<Entry> timers_;
    std::vector<Entry> added_;  // added during an update, joining the next one
    bool updating_ = false;
    int nextId_ = 1;
};

}  // namespace ui
