#include "engine/log.h"

#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace engine {
namespace {

// Echoed lines are gathered and written together: one write per line would cost more than
// the work that logs them (the hot update logs several lines per bundle). Warnings and errors
// go out at once; info lines at the end of the frame, when the buffer fills, and at exit.
constexpr std::size_t kEchoBuffer = 64 * 1024;

struct LogState {
    std::recursive_mutex mutex;  // a hook may log, add or remove hooks on its own thread
    std::map<int, Log::Hook> hooks;
    int nextId = 1;
    bool echo = true;
    std::string pending;

    LogState() {
        pending.reserve(kEchoBuffer);
        std::atexit([] { Log::Flush(); });
    }
    void FlushLocked() {
        if (pending.empty()) return;
        std::fwrite(pending.data(), 1, pending.size(), stderr);
        std::fflush(stderr);
        pending.clear();
    }
};

LogState& State() {
    static LogState* state = new LogState();  // never destroyed: the exit flush and other threads may log late
    return *state;
}

}  // namespace

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Info: return "info";
        case LogType::Warning: return "warning";
        case LogType::Error: return "error";
    }
    return "info";
}

std::string Log::StackTrace(int skipFrames) {
    constexpr int kMaxFrames = 32;
    void* frames[kMaxFrames];
    int n = backtrace(frames, kMaxFrames);
    char** symbols = backtrace_symbols(frames, n);
    std::string text;
    for (int i = 1 + std::max(skipFrames, 0); symbols && i < n; ++i) {
        text += symbols[i];
        text += '\n';
    }
    free(symbols);
    return text;
}

void Log::Info(std::string_view text) { Write(LogType::Info, text); }
void Log::Warning(std::string_view text) { Write(LogType::Warning, text); }
void Log::Error(std::string_view text) { Write(LogType::Error, text); }

void Log::Write(LogType type, std::string_view text) {
    auto& s = State();
    // A line logged by a hook is echoed but not handed to the hooks again (no endless loop).
    static thread_local bool inHook = false;
    std::lock_guard lock(s.mutex);
    if (s.echo) {
        s.pending += '[';
        s.pending += LogTypeName(type);
        s.pending += "] ";
        s.pending += text;
        s.pending += '\n';
        if (type != LogType::Info || s.pending.size() >= kEchoBuffer) s.FlushLocked();
    }
    if (s.hooks.empty() || inHook) return;
    std::string line(text);
    std::string stack = type == LogType::Info ? std::string() : StackTrace(1);
    std::vector<int> ids;
    for (auto& [id, hook] : s.hooks) ids.push_back(id);
    inHook = true;
    for (int id : ids) {
        auto it = s.hooks.find(id);
        if (it == s.hooks.end()) continue;  // removed by an earlier hook
        Log::Hook hook = it->second;        // a hook may remove itself while it runs
        hook(line, stack, type);
    }
    inHook = false;
}

int Log::AddHook(Hook hook) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.hooks.emplace(id, std::move(hook));
    return id;
}

void Log::RemoveHook(int id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.hooks.erase(id);
}

void Log::SetEcho(bool echo) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.FlushLocked();
    s.echo = echo;
}

void Log::Flush() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.FlushLocked();
}

LogCapture::LogCapture() {
    hook_ = Log::AddHook([this](const std::string& text, const std::string&, LogType type) {
        std::lock_guard lock(mutex_);
        lines_.push_back({type, text});
    });
}

LogCapture::~LogCapture() { Log::RemoveHook(hook_); }

std::vector<LogCapture::Line> LogCapture::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::string> LogCapture::Texts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> texts;
    texts.reserve(lines_.size());
    for (auto& l : lines_) texts.push_back(l.text);
    return texts;
}

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

bool LogCapture::ContainsPrefix(std::string_view prefix) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const Line& l) { return std::string_view(l.text).starts_with(prefix); });
}

int LogCapture::Count(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(
        std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) { return l.text == text; }));
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace engine
