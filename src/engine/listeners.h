#pragma once
// Handlers called in the order they were added, removable by the id AddListener returns (ids
// start at 1): the engine UI's button and input events and the UI toolkit's clicks.
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Listeners {
public:
    using Fn = std::function<void(Args...)>;
    int AddListener(Fn fn) {
        list_.emplace_back(nextId_, std::move(fn));
        return nextId_++;
    }
    void RemoveListener(int id) { std::erase_if(list_, [id](const auto& e) { return e.first == id; }); }
    void RemoveAllListeners() { list_.clear(); }
    int count() const { return static_cast<int>(list_.size()); }
    bool empty() const { return list_.empty(); }
    // Handlers may add or remove handlers while they run: the ones present at the call run.
    void Invoke(Args... args) const {
        auto snapshot = list_;
        for (auto& [id, fn] : snapshot)
            if (fn) fn(args...);
    }

private:
    std::vector<std::pair<int, Fn>> list_;
    int nextId_ = 1;
};

}  // namespace engine
