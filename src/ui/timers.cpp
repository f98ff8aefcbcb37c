/*
 * Runs timers from a list that stays fixed in size during an update. New entries wait in a second
 * list and removals only set a flag; both are settled once the loop has finished.
 */
#include "ui/timers.h"

#include <algorithm>

#include "ui/stage.h"

namespace ui {

Timers& Timers::inst() { return CurrentStage().timers; }

int Timers::Add(float interval, int repeat, Callback callback, std::any param) {
    int id = nextId_++;
    // Negative intervals and repeat counts become zero, meaning every update and no limit.
    Entry e{id, std::max(interval, 0.0f), std::max(repeat, 0), std::move(callback), std::move(param)};
    (updating_ ? added_ : timers_).push_back(std::move(e));
    return id;
}

void Timers::Remove(int id) {
    for (auto* list : {&timers_, &added_})
        for (auto& e : *list)
            if (e.id == id) e.removed = true;
    if (!updating_) std::erase_if(timers_, [](const Entry& e) { return e.removed; });
}

bool Timers::Exists(int id) const {
    for (auto* list : {&timers_, &added_})
        for (auto& e : *list)
            if (e.id == id && !e.removed) return true;
    return false;
}

int Timers::count() const {
    int n = 0;
    for (auto* list : {&timers_, &added_})
        n += static_cast<int>(std::count_if(list->begin(), list->end(), [](const Entry& e) { return !e.removed; }));
    return n;
}

void Timers::Update(float dt) {
    updating_ = true;
    for (size_t i = 0; i < timers_.size(); ++i) {
        Entry& e = timers_[i];
        if (e.removed) continue;
        e.elapsed += dt;
        if (e.elapsed < e.interval) continue;
        e.elapsed -= e.interval;
        // With an interval of 0.1, an elapsed 0.12 carries 0.02 into the next round, while 0.15
        // would carry 0.05 and restarts from 0.
        if (e.elapsed < 0 || e.elapsed > kMaxCarry) e.elapsed = 0;
        e.fired += 1;
        // Marked before the callback runs, so during its last firing the timer no longer exists
        // for Exists() and count().
        if (e.repeat > 0 && e.fired >= e.repeat) e.removed = true;
        Callback fn = e.callback;  // the callback may add or remove timers
        std::any param = e.param;
        if (fn) fn(std::move(param));
    }
    std::erase_if(timers_, [](const Entry& e) { return e.removed; });
    for (auto& e : added_)
        if (!e.removed) timers_.push_back(std::move(e));
    added_.clear();
    updating_ = false;
}

}  // namespace ui
