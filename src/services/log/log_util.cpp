#include "services/log/log_util.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/application.h"
#include "engine/file_fault.h"
#include "engine/log.h"
#include "engine/world.h"

namespace services {
namespace {

using Entry = std::unique_ptr<LogUtil::LogInfo>;

// What the writer takes at once: a Stop waits for no more than one such write.
constexpr std::size_t kBatchEntries = 4096;
constexpr std::size_t kBatchBytes = 1u << 20;
// The longest a producer at the bound waits for a running writer to make room.
constexpr auto kRoomWait = std::chrono::milliseconds(500);

std::size_t Weight(const LogUtil::LogInfo& info) { return info.Condition.size() + info.StackTrace.size() + 16; }

struct Logger {
    std::mutex control;  // one Start or Stop at a time

    std::mutex lock;  // the queue, the pool, and the writer's state below
    std::condition_variable wake;     // entries, or stop, for the writer
    std::condition_variable written;  // the queue ran empty, for Drain
    std::condition_variable room;     // the writer took entries, for producers at the bound
    std::deque<Entry> infos;
    std::size_t queuedBytes = 0;
    std::size_t dropped = 0;
    bool writerWaiting = false;
    bool writerRunning = false;
    bool writing = false;
    bool stopWriter = false;
    std::shared_ptr<ObjectPool> pool;

    std::atomic<bool> started{false};
    std::atomic<LogMessageType> threshold{LogMessageType::Error};
    std::thread thread;
    int fd = -1;
    int hook = 0;
    std::string path;

    // A process that ends while started still ends its writer (a running std::thread at exit
    // would terminate the process).
    ~Logger() {
        if (!thread.joinable()) return;
        {
            std::lock_guard l(lock);
            stopWriter = true;
            wake.notify_one();
        }
        thread.join();
    }
};

Logger& State() {
    static Logger logger;  // the process's, as the log hook it installs is
    return logger;
}

LogMessageType FromEngine(engine::LogType type) {
    switch (type) {
        case engine::LogType::Info: return LogMessageType::Log;
        case engine::LogType::Warning: return LogMessageType::Warning;
        case engine::LogType::Error: return LogMessageType::Error;
    }
    return LogMessageType::Log;
}

void AppendEntry(std::string& out, LogMessageType type, const std::string& condition, const std::string& stack) {
    out += '[';
    out += LogMessageTypeName(type);
    out += "] ";
    out += condition;
    out += '\n';
    out += stack;
    out += '\n';
}

// Bytes written, up to the first failure.
std::size_t WriteAll(int fd, const std::string& bytes, int& error) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return done;
}

}  // namespace

const char* LogMessageTypeName(LogMessageType type) {
    switch (type) {
        case LogMessageType::Error: return "Error";
        case LogMessageType::Assert: return "Assert";
        case LogMessageType::Warning: return "Warning";
        case LogMessageType::Log: return "Log";
        case LogMessageType::Exception: return "Exception";
    }
    return "Log";
}

bool ParseLogMessageType(std::string_view name, LogMessageType& type) {
    for (LogMessageType t : {LogMessageType::Error, LogMessageType::Assert, LogMessageType::Warning,
                             LogMessageType::Log, LogMessageType::Exception}) {
        if (name == LogMessageTypeName(t)) {
            type = t;
            return true;
        }
    }
    return false;
}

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
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        return engine::Log::Failure("LogUtil: cannot open the log file " + path + " (" + engine::FileFault(errno) +
                           "); the file log stays stopped");
    }
    // The pool is made here, on the main thread; threads that log later only use it.
    std::shared_ptr<ObjectPool> pool = engine::World::Exists() ? ObjectPoolManager::Instance()->Shared() : nullptr;
    {
        std::lock_guard lock(s.lock);
        s.pool = std::move(pool);
        s.stopWriter = false;
        s.writerRunning = true;
    }
    s.fd = fd;
    s.path = path;
    s.threshold = logType;
    s.started = true;
    s.thread = std::thread(&LogUtil::Write);
    s.hook = engine::Log::AddHook([](const std::string& text, const std::string& stack, engine::LogType type) {
        OnLogMessageReceived(text, stack, FromEngine(type));
    });
    return true;
}

void LogUtil::Stop() {
    Logger& s = State();
    std::lock_guard control(s.control);
    if (!s.started) return;
    s.started = false;
    engine::Log::RemoveHook(s.hook);
    {
        std::lock_guard lock(s.lock);
        s.stopWriter = true;
        s.wake.notify_one();
    }
    s.thread.join();
    ::close(s.fd);
    s.fd = -1;
}

bool LogUtil::Drain(std::chrono::milliseconds timeout) {
    Logger& s = State();
    std::unique_lock lock(s.lock);
    return s.written.wait_for(lock, timeout, [&] { return !s.started || (s.infos.empty() && !s.writing); }) &&
           s.infos.empty() && !s.writing;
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

void LogUtil::OnLogMessageReceived(const std::string& condition, const std::string& stackTrace, LogMessageType type) {
    Logger& s = State();
    if (!s.started && static_cast<int>(type) > static_cast<int>(s.threshold.load())) return;
    std::unique_lock lock(s.lock);
    auto full = [&] { return s.infos.size() >= kMaxQueuedEntries || s.queuedBytes >= kMaxQueuedBytes; };
    // A burst waits a little for a running writer; only then, or with no writer, the oldest goes.
    if (full() && s.writerRunning)
        s.room.wait_for(lock, kRoomWait, [&] { return !full() || !s.writerRunning; });
    Entry info;
    if (full()) {
        info = std::move(s.infos.front());  // its record is reused
        s.infos.pop_front();
        s.queuedBytes -= Weight(*info);
        ++s.dropped;
    } else {
        info = s.pool ? s.pool->GetObject<LogInfo>() : std::make_unique<LogInfo>();
    }
    info->LogType = type;
    info->Condition = condition;
    info->StackTrace = stackTrace;
    s.queuedBytes += Weight(*info);
    s.infos.push_back(std::move(info));
    if (s.writerWaiting) s.wake.notify_one();
}

void LogUtil::Write() {
    pthread_setname_np(pthread_self(), "LogUtil");
    Logger& s = State();
    std::vector<Entry> batch;
    std::vector<std::size_t> ends;  // where each entry of the batch ends in the text
    std::string text;
    std::unique_lock lock(s.lock);
    s.writerRunning = true;
    for (;;) {
        s.writerWaiting = true;
        s.wake.wait(lock, [&] { return s.stopWriter || !s.infos.empty(); });
        s.writerWaiting = false;
        if (s.stopWriter) break;

        std::size_t droppedNote = s.dropped;
        s.dropped = 0;
        std::size_t bytes = 0;
        while (!s.infos.empty() && batch.size() < kBatchEntries && bytes < kBatchBytes) {
            std::size_t weight = Weight(*s.infos.front());
            bytes += weight;
            s.queuedBytes -= weight;
            batch.push_back(std::move(s.infos.front()));
            s.infos.pop_front();
        }
        s.writing = true;
        s.room.notify_all();
        lock.unlock();

        text.clear();
        ends.clear();
        if (droppedNote > 0) {
            AppendEntry(text, LogMessageType::Warning,
                        "LogUtil: " + std::to_string(droppedNote) + " earlier entries were dropped (the queue was full)", "");
            ends.push_back(text.size());
        }
        for (const Entry& e : batch) {
            AppendEntry(text, e->LogType, e->Condition, e->StackTrace);
            ends.push_back(text.size());
        }
        int error = 0;
        std::size_t done = WriteAll(s.fd, text, error);

        lock.lock();
        s.writing = false;
        std::size_t whole = 0;  // entries of the text written completely
        while (whole < ends.size() && ends[whole] <= done) ++whole;
        std::size_t first = droppedNote > 0 ? 1 : 0;
        if (droppedNote > 0 && whole == 0) s.dropped += droppedNote;
        // What did not reach the file goes back to the front of the queue, in order.
        for (std::size_t i = batch.size(); i-- > 0;) {
            if (i + first < whole) break;
            s.queuedBytes += Weight(*batch[i]);
            s.infos.push_front(std::move(batch[i]));
        }
        for (std::size_t i = 0; i + first < whole && i < batch.size(); ++i) {
            if (s.pool) s.pool->CacheObject(std::move(batch[i]));
        }
        batch.clear();
        if (s.infos.empty()) s.written.notify_all();
        if (error != 0) {
            std::string why = engine::FileFault(error);
            std::string path = s.path;
            s.writerRunning = false;
            s.room.notify_all();
            lock.unlock();
            // Logged without the lock: the line itself comes back through the hook.
            engine::Log::Error("LogUtil: cannot write " + path + " (" + why + "); entries stay queued until the next Start");
            lock.lock();
            break;
        }
    }
    s.writerRunning = false;
    s.writing = false;
    s.room.notify_all();
    s.written.notify_all();
}

}  // namespace services
