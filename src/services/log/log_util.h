#pragma once
// The file logger: while started, every message of the engine log (from any thread) and every
// message given to Log, LogWarning or LogError goes to "{persistent folder}/{yyyy-MM-dd-hh-mm}.log"
// (the hour on the 12-hour clock, as stored logs are named). Each entry is two lines,
// "[Type] text" and the stack trace text; the writer thread hands everything queued to the
// file in one write (at most 1 MiB of whole entries a write). It sleeps until there is
// something to write.
//
// The file is opened for appending, so a second start under the same name keeps the earlier
// log whole. Entries wait in a bounded queue (what the writer holds counts against the bound
// too): at the bound a message from any thread but the one that started the logger waits up
// to half a second for a running writer to make room; the starting (main) thread never waits.
// Past that, or while stopped, the oldest queued entry is dropped, and the writer says how
// many were dropped when it writes again. While stopped, messages of a type at most the
// threshold are still queued, and the next Start writes them. At the process's exit a started
// logger writes what is queued, for at most two seconds.
#include <chrono>
#include <string>
#include <string_view>

#include "services/general/composite_format.h"
#include "services/log/log_type.h"

namespace services {

class LogUtil {
public:
    static constexpr std::size_t kMaxQueuedEntries = 100000;
    static constexpr std::size_t kMaxQueuedBytes = 32u << 20;

    // Called on the main thread: the thread that starts the logger never waits for room. False,
    // an error line and the logger still stopped (its queue kept) when the file cannot be
    // opened; true when started, also when it already was.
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
    static void OnLogMessageReceived(std::string_view condition, std::string_view stackTrace, LogMessageType type);
    static void Write();
};

}  // namespace services
