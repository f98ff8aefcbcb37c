/*
 * Hooks into the log for the object's lifetime, numbering each line under a mutex so that a script
 * can ask what came after a mark.
 */
#include "app/log_watch.h"

#include "engine/log.h"

namespace app {

LogWatch::LogWatch() {
    hook_ = engine::Log::AddHook([this](const std::string& text, const std::string&, engine::LogType) {
        std::lock_guard lock(mutex_);
        lines_.emplace_back(++last_, text);
        if (lines_.size() > kKeep) lines_.pop_front();
    });
}

LogWatch::~LogWatch() { engine::Log::RemoveHook(hook_); }

long LogWatch::Mark() const {
    std::lock_guard lock(mutex_);
    return last_;
}

bool LogWatch::SeenSince(long mark, std::string_view text) const {
    std::lock_guard lock(mutex_);
    // Runs from the newest line back and stops at the mark; lines already dropped from the deque
    // are not found.
    for (auto it = lines_.rbegin(); it != lines_.rend() && it->first > mark; ++it)
        if (it->second.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace app
