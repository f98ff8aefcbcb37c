#include "services/log/log_util.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/application.h"
#include "engine/file_fault.h"
#include "engine/log.h"
#include "services/log/log_queue.h"

namespace services {
namespace {

// The most one write hands to the file: a Stop waits for no more than one such write.
constexpr std::size_t kWriteBytes = 1u << 20;
// Storage above this is given back after its batch, so a burst does not keep its memory.
constexpr std::size_t kKeepBytes = 4u << 20;
// A writer woken by a few entries gathers more before it writes, up to this much or this
// long: one wake and one write serve many entries, and a line reaches the file within a
// millisecond or two.
constexpr std::size_t kGatherBytes = 1u << 20;
constexpr auto kGatherWait = std::chrono::milliseconds(5);
// The longest a producer at the bound waits for a running writer to make room.
constexpr auto kRoomWait = std::chrono::milliseconds(500);
// The longest the process's exit waits for queued entries to reach the file.
constexpr auto kExitDrain = std::chrono::seconds(2);

struct Logger {
    // Read by every producer before it locks: kept apart from what the lock holder writes, so
    // that reading them does not pull the line away from it.
    alignas(128) std::atomic<bool> started{false};
    std::atomic<LogMessageType> threshold{LogMessageType::Error};
    std::thread::id mainThread;  // set by Start under the lock below

    // What a producer touches under the lock, together: two adjacent lines travel as one.
    alignas(128) std::mutex lock;  // the queue and the writer's state below
    LogQueue queue;
    std::size_t heldEntries = 0;  // taken by the writer, not yet written
    std::size_t heldWeight = 0;
    std::size_t dropped = 0;
    bool writerWaiting = false;    // asleep until an entry comes
    bool writerGathering = false;  // asleep until kGatherBytes are queued (or kGatherWait)
    bool writerRunning = false;
    bool stopWriter = false;

    alignas(128) std::condition_variable wake;  // entries, or stop, for the writer
    std::condition_variable written;           // the queue ran empty, for Drain
    std::condition_variable room;              // the writer wrote entries, for producers at the bound

    std::mutex control;  // one Start or Stop at a time
    std::thread thread;
    int fd = -1;
    std::string path;

    bool Full() const {
        return queue.Entries() + heldEntries >= LogUtil::kMaxQueuedEntries ||
               queue.Weight() + heldWeight >= LogUtil::kMaxQueuedBytes;
    }
    bool Idle() const { return queue.Empty() && heldEntries == 0; }
};

void FinishAtExit() {
    LogUtil::Drain(kExitDrain);
    LogUtil::Stop();
}

Logger& State() {
    // Never destroyed: other threads may log while the process ends; the exit handler writes
    // what is queued and ends the writer (a running std::thread at exit would end the process).
    static Logger* logger = [] {
        auto* made = new Logger();
        std::atexit(FinishAtExit);
        return made;
    }();
    return *logger;
}

LogMessageType FromEngine(engine::LogType type) {
    switch (type) {
        case engine::LogType::Info: return LogMessageType::Log;
        case engine::LogType::Warning: return LogMessageType::Warning;
        case engine::LogType::Error: return LogMessageType::Error;
    }
    return LogMessageType::Log;
}

// Bytes written, up to the first failure.
std::size_t WriteAll(int fd, const char* bytes, std::size_t size, int& error) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return done;
}

// Writes the note on dropped entries; false when it did not reach the file whole.
bool WriteDroppedNote(int fd, std::size_t dropped, int& error) {
    std::string text;
    LogQueue::Append(text, LogMessageType::Warning,
                     "LogUtil: " + std::to_string(dropped) + " earlier entries were dropped (the queue was full)", "");
    return WriteAll(fd, text.data(), text.size(), error) == text.size();
}

}  // namespace

std::string LogUtil::FileNameFor(std::chrono::system_clock::time_point time) {
    std::time_t t = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    localtime_r(&t, &local);
    char name[64];
    std::strftime(name, sizeof name, "%Y-%m-%d-%I-%M.log", &local);
    return name;
}

bool LogUtil::Start(LogMessageType logType) {
    Logger& s = State();
    std::lock_guard control(s.control);
    if (s.started) return true;
    std::string path = engine::Application::persistentDataPath() + "/" + FileNameFor(std::chrono::system_clock::now());
    // Not held up by a pipe in its place that nobody reads; the writes then block as usual.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd >= 0) ::fcntl(fd, F_SETFL, O_APPEND);
    if (fd < 0) {
        return engine::Log::Failure("LogUtil: cannot open the log file " + path + " (" + engine::FileFault(errno) +
                                    "); the file log stays stopped");
    }
    {
        std::lock_guard lock(s.lock);
        s.stopWriter = false;
        s.writerRunning = true;
        s.mainThread = std::this_thread::get_id();
    }
    s.fd = fd;
    s.path = path;
    s.threshold = logType;
    s.started = true;
    s.thread = std::thread(&LogUtil::Write);
    engine::Log::SetConcurrentHook([](std::string_view text, std::string_view stack, engine::LogType type) {
        OnLogMessageReceived(text, stack, FromEngine(type));
    });
    return true;
}

void LogUtil::Stop() {
    Logger& s = State();
    std::lock_guard control(s.control);
    if (!s.started) return;
    s.started = false;
    engine::Log::SetConcurrentHook(nullptr);
    {
        std::lock_guard lock(s.lock);
        s.stopWriter = true;
    }
    s.wake.notify_one();
    s.thread.join();
    ::close(s.fd);
    s.fd = -1;
}

bool LogUtil::Drain(std::chrono::milliseconds timeout) {
    Logger& s = State();
    std::unique_lock lock(s.lock);
    s.written.wait_for(lock, timeout, [&] { return !s.started || !s.writerRunning || s.Idle(); });
    return s.Idle();
}

LogMessageType LogUtil::LogType() { return State().threshold; }

bool LogUtil::IsStart() { return State().started; }

std::string LogUtil::FilePath() {
    Logger& s = State();
    std::lock_guard control(s.control);
    return s.path;
}

void LogUtil::Direct(LogMessageType type, std::string text) {
    // Leaves out this function and the inline operation that called it.
    OnLogMessageReceived(text, engine::Log::StackTrace(1), type);
}

void LogUtil::OnLogMessageReceived(std::string_view condition, std::string_view stackTrace, LogMessageType type) {
    Logger& s = State();
    if (!s.started && static_cast<int>(type) > static_cast<int>(s.threshold.load())) return;
    // Made before the lock, so the lock is held for a copy.
    static thread_local std::string entry;
    entry.clear();
    LogQueue::Append(entry, type, condition, stackTrace);
    bool wake = false;
    {
        std::unique_lock lock(s.lock);
        // A burst from a worker waits a little for a running writer; the main thread never
        // waits for the disk. Only then, or with no writer, the oldest give way.
        if (s.Full() && s.writerRunning && std::this_thread::get_id() != s.mainThread)
            s.room.wait_for(lock, kRoomWait, [&] { return !s.Full() || !s.writerRunning; });
        while (s.Full() && !s.queue.Empty()) {
            s.queue.DropOldest();
            ++s.dropped;
        }
        s.queue.Push(entry);
        // One wake for a sleeping writer, however many entries arrive before it runs.
        if (s.writerGathering && s.queue.Weight() >= kGatherBytes) s.writerGathering = false, wake = true;
        if (std::exchange(s.writerWaiting, false)) wake = true;
    }
    if (wake) s.wake.notify_one();
}

void LogUtil::Write() {
    pthread_setname_np(pthread_self(), "LogUtil");
    Logger& s = State();
    const int fd = s.fd;
    LogBatch batch;
    std::unique_lock lock(s.lock);
    for (;;) {
        while (!s.stopWriter && s.queue.Empty()) {
            s.writerWaiting = true;
            s.wake.wait(lock);
        }
        s.writerWaiting = false;
        if (!s.stopWriter && s.queue.Weight() < kGatherBytes) {
            s.writerGathering = true;
            s.wake.wait_for(lock, kGatherWait, [&] { return s.stopWriter || !s.writerGathering; });
            s.writerGathering = false;
        }
        if (s.stopWriter) break;

        const std::size_t dropped = std::exchange(s.dropped, 0);
        s.queue.TakeAll(batch);
        s.heldEntries = batch.Entries();
        s.heldWeight = LogQueue::Weight(0) * batch.Entries() + batch.text.size();
        lock.unlock();

        int error = 0;
        const bool noted = dropped == 0 || WriteDroppedNote(fd, dropped, error);
        std::size_t inFile = 0;  // whole entries of the batch in the file
        bool stop = false;
        while (error == 0 && !stop && inFile < batch.Entries()) {
            const std::size_t end = batch.ChunkEnd(inFile, kWriteBytes);
            const std::size_t begin = batch.Begin(inFile);
            const std::size_t done = WriteAll(fd, batch.text.data() + begin, batch.ends[end - 1] - begin, error);
            std::size_t whole = inFile;
            while (whole < end && batch.ends[whole] <= begin + done) ++whole;
            lock.lock();
            s.heldEntries -= whole - inFile;
            s.heldWeight -= LogQueue::Weight(0) * (whole - inFile) + (batch.Begin(whole) - begin);
            stop = s.stopWriter;
            lock.unlock();
            s.room.notify_all();
            inFile = whole;
        }

        lock.lock();
        if (!noted) s.dropped += dropped;
        // What did not reach the file goes back to the front of the queue, in order.
        s.queue.PutBack(batch, inFile);
        s.heldEntries = 0;
        s.heldWeight = 0;
        if (batch.text.capacity() > kKeepBytes) batch = LogBatch();
        if (s.queue.Empty()) s.written.notify_all();
        if (error != 0) {
            std::string why = engine::FileFault(error);
            std::string path = s.path;
            s.writerRunning = false;
            lock.unlock();
            s.room.notify_all();
            s.written.notify_all();
            // Logged without the lock: the line itself comes back through the hook.
            engine::Log::Error("LogUtil: cannot write " + path + " (" + why + "); entries stay queued until the next Start");
            lock.lock();
            break;
        }
    }
    s.writerRunning = false;
    lock.unlock();
    s.room.notify_all();
    s.written.notify_all();
}

}  // namespace services
