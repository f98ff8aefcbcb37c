#pragma once
// Event handlers in the order they were added, removable by the id Add returns (ids start at 1).
#include <functional>
#include <utility>
#include <vector>

namespace ui {

template <class... Args>
class Listeners {
public:
    using Fn = std::function<void(Args...)>;
    int Add(Fn fn) {
        list_.emplace_back(next_, std::move(fn));
        return next_++;
    }
    void Remove(int id) {
        std::erase_if(list_, [id](const auto& l) { return l.first == id; });
    }
    void Clear() { list_.clear(); }
    bool empty() const { return list_.empty(); }
    // Handlers may add or remove handlers while they run: the ones present at the call run.
    void Call(Args... args) const {
        auto snapshot = list_;
        for (auto& [id, fn] : snapshot)
            if (fn) fn(args...);
    }

private:
    std::vector<std::pair<int, Fn>> list_;
    int next_ = 1;
};

}  // namespace ui
