#include "engine/log.h"

#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace engine {
namespace {

// Echoed lines are gathered and written together: one write per line would cost more than
// the work that logs them (the hot update logs several lines per bundle). Warnings and errors
// go out at once; info lines at the end of the frame, when the buffer fills, and at exit.
constexpr std::size_t kEchoBuffer = 64 * 1024;

struct LogState {
    std::recursive_mutex mutex;  // a hook may log, add or remove hooks on its own thread
    struct Entry {
        int id;
        std::shared_ptr<const Log::Hook> hook;  // shared: a hook that removes itself outlives its own call
        bool stacks;                            // hands it the stacks of warnings and errors
    };
    std::vector<Entry> hooks;  // in id order
    int nextId = 1;
    unsigned changes = 0;  // hooks added or removed, so a walk over them notices
    // Read before the lock is taken: a line logged as either changes may miss the change.
    std::atomic<std::size_t> hookCount{0};
    std::atomic<std::size_t> stackHookCount{0};
    std::atomic<bool> echo{true};
    std::atomic<Log::ConcurrentHook> concurrent{nullptr};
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
    const ConcurrentHook concurrent = inHook ? nullptr : s.concurrent.load(std::memory_order_acquire);
    const bool hooked = !inHook && s.hookCount.load(std::memory_order_acquire) > 0;
    const bool stacked = !inHook && s.stackHookCount.load(std::memory_order_acquire) > 0;
    // Made outside the lock: taking a stack costs far more than the rest of a line, and only
    // when someone reads it (symbolising it also waits for a library being opened).
    std::string stack = (concurrent || stacked) && type != LogType::Info ? StackTrace(1) : std::string();
    if (concurrent) {
        inHook = true;
        concurrent(text, stack, type);
        inHook = false;
    }
    if (!hooked && !s.echo.load(std::memory_order_acquire)) return;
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
    // Reused by every message of this thread: a hook's logging returns above before using it.
    static thread_local std::string line;
    line.assign(text);
    // A hook that reads stacks came after the look above.
    if (stack.empty() && type != LogType::Info && s.stackHookCount > 0) stack = StackTrace(1);
    static const std::string noStack;
    inHook = true;
    const int last = s.hooks.back().id;  // hooks added while this message is handed out miss it
    for (std::size_t i = 0; i < s.hooks.size() && s.hooks[i].id <= last;) {
        const int id = s.hooks[i].id;
        std::shared_ptr<const Log::Hook> hook = s.hooks[i].hook;
        const bool stacks = s.hooks[i].stacks;
        const unsigned changes = s.changes;
        (*hook)(line, stacks ? stack : noStack, type);
        if (s.changes == changes) {
            ++i;
            continue;
        }
        // The hook added or removed some: go on after its own id.
        auto next = std::upper_bound(s.hooks.begin(), s.hooks.end(), id,
                                     [](int a, const auto& entry) { return a < entry.id; });
        i = static_cast<std::size_t>(next - s.hooks.begin());
    }
    inHook = false;
}

int Log::AddHook(Hook hook, bool stacks) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.hooks.push_back({id, std::make_shared<const Log::Hook>(std::move(hook)), stacks});
    ++s.changes;
    s.hookCount = s.hooks.size();
    if (stacks) ++s.stackHookCount;
    return id;
}

void Log::RemoveHook(int id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    auto it = std::find_if(s.hooks.begin(), s.hooks.end(), [id](const auto& entry) { return entry.id == id; });
    if (it == s.hooks.end()) return;
    if (it->stacks) --s.stackHookCount;
    s.hooks.erase(it);
    ++s.changes;
    s.hookCount = s.hooks.size();
}

void Log::SetConcurrentHook(ConcurrentHook hook) { State().concurrent.store(hook, std::memory_order_release); }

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
