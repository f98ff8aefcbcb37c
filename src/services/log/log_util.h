#pragma once
// The file logger: while started, every message of the engine log (from any thread) and every
// message given to Log, LogWarning or LogError goes to "{persistent folder}/{yyyy-MM-dd-hh-mm}.log"
// (the hour on the 12-hour clock, as stored logs are named). Each entry is two lines,
// "[Type] text" and the stack trace text, handed to the file as soon as the writer thread
// takes it. The writer sleeps until there is something to write.
//
// The file is opened for appending, so a second start under the same name keeps the earlier
// log whole. Entries wait in a bounded queue: at the bound a message waits up to half a second
// for a running writer to make room; past that, or while stopped, the oldest entry is dropped,
// and the writer says how many were dropped when it writes again. While stopped, messages of a type
// at most the threshold are still queued, and the next Start writes them.
#include <chrono>
#include <string>
#include <string_view>

#include "services/general/composite_format.h"
#include "services/general/object_pool_manager.h"

namespace services {

// The engine's numbering of message types.
enum class LogMessageType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

const char* LogMessageTypeName(LogMessageType type);
// Reads a type by its name ("Error", "Assert", "Warning", "Log", "Exception"); false when unknown.
bool ParseLogMessageType(std::string_view name, LogMessageType& type);

class LogUtil {
public:
    class LogInfo : public IPoolObject {
    public:
        LogMessageType LogType = LogMessageType::Log;
        std::string Condition;
        std::string StackTrace;
    };

    static constexpr std::size_t kMaxQueuedEntries = 100000;
    static constexpr std::size_t kMaxQueuedBytes = 32u << 20;

    // Starts on the main thread (the entries come from the world's object pool). False, an
    // error line and the logger still stopped (its queue kept) when the file cannot be opened;
    // true when started, also when it already was.
    static bool Start(LogMessageType logType);
    // The writer finishes what it is writing; entries still queued wait for the next Start.
    static void Stop();
    // Blocks until every queued entry is written, at most timeout; false when entries are left
    // (stopped, or the file does not take them in time).
    static bool Drain(std::chrono::milliseconds timeout);

    // File only, not the engine log; the stack trace is the caller's.
    template <class... Args>
    static void Log(std::string_view format, const Args&... args) {
        Direct(LogMessageType::Log, CompositeFormat(format, args...));
    }
    template <class... Args>
    static void LogWarning(std::string_view format, const Args&... args) {
        Direct(LogMessageType::Warning, CompositeFormat(format, args...));
    }
    template <class... Args>
    static void LogError(std::string_view format, const Args&... args) {
        Direct(LogMessageType::Error, CompositeFormat(format, args...));
    }

    static LogMessageType LogType();
    static bool IsStart();
    // The file of the latest Start; empty before the first.
    static std::string FilePath();
    // The file name of a start at that moment, local time.
    static std::string FileNameFor(std::chrono::system_clock::time_point time);

private:
    static void Direct(LogMessageType type, std::string text);
    static void OnLogMessageReceived(const std::string& condition, const std::string& stackTrace, LogMessageType type);
    static void Write();
};

}  // namespace services
