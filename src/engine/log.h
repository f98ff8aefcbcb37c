#pragma once
// The engine log: info, warning and error lines in UTF-8 on standard error, plus hooks that
// see every message from every thread, at once.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogType { Info, Warning, Error };

const char* LogTypeName(LogType type);

class Log {
public:
    using Hook = std::function<void(const std::string& text, const std::string& stack, LogType type)>;

    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    // An error line, and `failed` for the caller to return: a failure is logged and answered in
    // one statement, `return Log::Failure("...")` (false), or `Log::Failure("...", nullptr)`.
    template <class T = bool>
    static T Failure(std::string_view text, T failed = T{}) {
        Error(text);
        return failed;
    }
    static void Write(LogType type, std::string_view text);

    // Hooks run on the thread that logged, under the log's lock; keep them short. With stacks a
    // hook is handed the call stack of each warning and error (taken only while one wants it);
    // otherwise its stack is empty.
    static int AddHook(Hook hook, bool stacks = false);
    static void RemoveHook(int id);

    // A hook that brings its own lock: a plain function, run on the thread that logged before
    // the log's lock is taken, so threads that log at once do not queue behind one another.
    // One at a time; nullptr removes it. Like the others it does not see lines it logs itself.
    using ConcurrentHook = void (*)(std::string_view text, std::string_view stack, LogType type);
    static void SetConcurrentHook(ConcurrentHook hook);

    // The caller's call stack, one frame a line, innermost first; skipFrames leaves out that
    // many frames below the caller.
    static std::string StackTrace(int skipFrames = 0);

    // Standard error output can be silenced (tests keep their output readable).
    static void SetEcho(bool echo);
    // Info lines reach standard error in batches (warnings and errors at once); this writes
    // what is pending. The world calls it at the end of every frame, and it runs at exit.
    static void Flush();
};

// Collects every line logged while it lives; for tests and the control channel.
class LogCapture {
public:
    struct Line {
        LogType type;
        std::string text;
    };
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Line> Lines() const;
    bool Contains(std::string_view text) const;          // some line equals text
    bool ContainsPrefix(std::string_view prefix) const;  // some line starts with prefix
    int Count(std::string_view text) const;               // lines equal to text
    std::vector<std::string> Texts() const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
    int hook_;
};

}  // namespace engine
