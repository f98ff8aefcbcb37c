#pragma once
// The recent log lines, numbered, for scripts that wait for a line (the control channel's
// "wait log"). Lines come from every thread; the newest kKeep are kept.
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

namespace app {

class LogWatch {
public:
    static constexpr std::size_t kKeep = 4096;
    LogWatch();
    ~LogWatch();
    LogWatch(const LogWatch&) = delete;
    LogWatch& operator=(const LogWatch&) = delete;

    // The number of the latest line so far (0 before any).
    long Mark() const;
    // Whether a line after the one numbered mark contains text.
    bool SeenSince(long mark, std::string_view text) const;

private:
    mutable std::mutex mutex_;
    std::deque<std::pair<long, std::string>> lines_;
    long last_ = 0;
    int hook_;
};

}  // namespace app
