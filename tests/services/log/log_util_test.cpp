// The file logger on real files in the harness's persistent folder, fed from several threads.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "engine/application.h"
#include "engine/log.h"
#include "services/log/log_util.h"
#include "support/harness.h"
#include "support/small_mount.h"

namespace {

using namespace std::chrono_literals;
using services::LogMessageType;
using services::LogUtil;

// Every log file of the folder, in name order, one after the other.
std::string AllLogs(const std::string& folder) {
    std::vector<std::filesystem::path> files;
    for (auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().extension() == ".log") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    std::string all;
    for (auto& f : files) all += testing_support::ReadFile(f);
    return all;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class LogUtilTest : public ::testing::Test {
protected:
    void TearDown() override {
        LogUtil::Stop();
        // Leaves nothing queued for the next test.
        LogUtil::Start(LogMessageType::Log);
        LogUtil::Drain(5s);
        LogUtil::Stop();
    }
    testing_support::Harness h;
};

// More than the queue holds: a running writer makes room, so nothing is dropped.
TEST_F(LogUtilTest, EntriesFromFourThreadsAreWholeAndInOrder) {
    ASSERT_TRUE(LogUtil::Start(LogMessageType::Error));
    constexpr int kPerThread = 40000;
    static_assert(4 * kPerThread > LogUtil::kMaxQueuedEntries);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kPerThread; ++i) {
                // Two threads through the engine log, two straight to the file.
                if (t % 2 == 0) engine::Log::Info("msg t" + std::to_string(t) + " n" + std::to_string(i));
                else if (i % 100 == 0) LogUtil::Log("msg t{0} n{1}", t, i);
                else engine::Log::Info("msg t" + std::to_string(t) + " n" + std::to_string(i));
            }
        });
    }
    for (auto& t : threads) t.join();
    ASSERT_TRUE(LogUtil::Drain(20s));

    int next[4] = {0, 0, 0, 0};
    int count = 0;
    for (const std::string& line : Lines(AllLogs(h.dataDir()))) {
        if (line.rfind("[Log] msg", 0) != 0) continue;
        // Exactly "[Log] msg t<digit> n<number>": anything mixed in breaks the shape.
        int t = -1, i = -1, used = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "[Log] msg t%1d n%d%n", &t, &i, &used), 2) << line;
        ASSERT_EQ(static_cast<std::size_t>(used), line.size()) << line;
        ASSERT_TRUE(t >= 0 && t < 4) << line;
        EXPECT_EQ(i, next[t]) << "thread " << t;
        next[t] = i + 1;
        ++count;
    }
    EXPECT_EQ(count, 4 * kPerThread);
}

TEST_F(LogUtilTest, EntryFormatAndThresholds) {
    // Stopped with the threshold Warning: an error waits for the next start, a log is dropped.
    ASSERT_TRUE(LogUtil::Start(LogMessageType::Warning));
    LogUtil::Stop();
    LogUtil::Stop();  // a second stop does nothing
    LogUtil::LogError("queued while stopped: {0} of {1}", 1, 2.5f);
    LogUtil::Log("dropped while stopped");
    EXPECT_FALSE(LogUtil::IsStart());

    ASSERT_TRUE(LogUtil::Start(LogMessageType::Warning));
    EXPECT_TRUE(LogUtil::Start(LogMessageType::Error));  // no change: still Warning
    EXPECT_EQ(LogUtil::LogType(), LogMessageType::Warning);
    engine::Log::Info("an engine line");  // started: every type is written
    engine::Log::Warning("an engine warning");
    LogUtil::LogWarning("braces {{0}} and {0} and {5}", true);
    ASSERT_TRUE(LogUtil::Drain(5s));

    std::string text = AllLogs(h.dataDir());
    EXPECT_EQ(text.find("dropped while stopped"), std::string::npos);
    EXPECT_NE(text.find("[Log] an engine line\n\n"), std::string::npos) << text;  // an empty stack: an empty line
    std::vector<std::string> lines = Lines(text);
    auto at = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) - lines.begin(); };
    auto error = at("[Error] queued while stopped: 1 of 2.5");
    auto warning = at("[Warning] an engine warning");
    auto direct = at("[Warning] braces {0} and True and {5}");
    ASSERT_LT(static_cast<std::size_t>(direct), lines.size()) << text;
    EXPECT_LT(error, warning);
    EXPECT_LT(warning, direct);
    // A direct call carries the caller's stack, several lines of it, before the next entry.
    ASSERT_LT(static_cast<std::size_t>(error + 2), lines.size());
    EXPECT_FALSE(lines[error + 1].empty());
    EXPECT_NE(lines[error + 2].rfind("[", 0), 0u);
}

TEST_F(LogUtilTest, FileNameOnTheTwelveHourClock) {
    std::tm morning{};
    morning.tm_year = 2026 - 1900;
    morning.tm_mon = 11;
    morning.tm_mday = 24;
    morning.tm_hour = 1;
    morning.tm_min = 5;
    morning.tm_isdst = -1;
    std::tm afternoon = morning;
    afternoon.tm_hour = 13;
    auto at = [](std::tm tm) { return std::chrono::system_clock::from_time_t(std::mktime(&tm)); };
    EXPECT_EQ(LogUtil::FileNameFor(at(morning)), "2026-12-24-01-05.log");
    EXPECT_EQ(LogUtil::FileNameFor(at(afternoon)), "2026-12-24-01-05.log");
    ASSERT_TRUE(LogUtil::Start(LogMessageType::Log));
    EXPECT_EQ(std::filesystem::path(LogUtil::FilePath()).parent_path(), h.dataDir());
}

TEST_F(LogUtilTest, AFileThatCannotBeOpenedLeavesTheLoggerStoppedAndTheQueueKept) {
    const std::string good = h.dataDir();
    testing_support::WriteFile(std::filesystem::path(good) / "plain-file", "x");
    ASSERT_TRUE(LogUtil::Start(LogMessageType::Error));
    LogUtil::Stop();
    LogUtil::LogError("kept for later");
    engine::Application::SetPersistentDataPath(good + "/plain-file");  // no folder can be there
    EXPECT_FALSE(LogUtil::Start(LogMessageType::Error));
    EXPECT_FALSE(LogUtil::IsStart());
    EXPECT_TRUE(h.log().ContainsPrefix("LogUtil: cannot open the log file " + good + "/plain-file/"));

    engine::Application::SetPersistentDataPath(good);
    ASSERT_TRUE(LogUtil::Start(LogMessageType::Error));
    ASSERT_TRUE(LogUtil::Drain(5s));
    EXPECT_NE(AllLogs(good).find("[Error] kept for later\n"), std::string::npos);
}

// A full disk is named as such, and what did not fit is written by a start once there is room.
TEST_F(LogUtilTest, AFullDiskIsNamedAndTheEntriesWaitForRoom) {
    const std::string folder = h.dataDir() + "/small";
    testing_support::SmallMount disk(folder, 256 << 10);
    if (!disk.ok()) GTEST_SKIP() << disk.error();
    engine::Application::SetPersistentDataPath(folder);
    disk.Fill();
    ASSERT_TRUE(LogUtil::Start(LogMessageType::Error));
    for (int i = 0; i < 100; ++i) LogUtil::LogError("entry " + std::to_string(i) + std::string(100, 'x'));
    LogUtil::LogError("the last entry");
    ASSERT_TRUE(h.RunUntilReal([&] { return h.log().ContainsPrefix("LogUtil: cannot write " + folder + "/"); }, 10));
    bool named = false;
    for (const std::string& line : h.log().Texts())
        named = named || (line.rfind("LogUtil: cannot write", 0) == 0 &&
                          line.find("(the disk is full); entries stay queued until the next Start") != std::string::npos);
    EXPECT_TRUE(named) << testing::PrintToString(h.log().Texts());
    LogUtil::Stop();
    disk.Empty();
    ASSERT_TRUE(LogUtil::Start(LogMessageType::Error));
    ASSERT_TRUE(LogUtil::Drain(5s));
    LogUtil::Stop();
    EXPECT_NE(AllLogs(folder).find("[Error] the last entry\n"), std::string::npos);
    engine::Application::SetPersistentDataPath(h.dataDir());
}

TEST_F(LogUtilTest, StopLeavesTheRestQueuedAndTheNextStartWritesIt) {
    ASSERT_TRUE(LogUtil::Start(LogMessageType::Log));
    constexpr int kCount = 20000;
    for (int i = 0; i < kCount; ++i) engine::Log::Info("entry " + std::to_string(i));
    LogUtil::Stop();
    std::vector<std::string> first = Lines(AllLogs(h.dataDir()));
    // Whatever was written is whole: entry lines and empty stack lines in turn.
    ASSERT_EQ(first.size() % 2, 0u);
    for (std::size_t k = 0; k < first.size(); k += 2) {
        ASSERT_EQ(first[k], "[Log] entry " + std::to_string(k / 2));
        ASSERT_EQ(first[k + 1], "");
    }
    ASSERT_TRUE(LogUtil::Start(LogMessageType::Log));
    ASSERT_TRUE(LogUtil::Drain(20s));
    std::vector<std::string> all = Lines(AllLogs(h.dataDir()));
    ASSERT_EQ(all.size(), 2u * kCount);
    for (int i = 0; i < kCount; ++i) ASSERT_EQ(all[2 * i], "[Log] entry " + std::to_string(i));
}

TEST_F(LogUtilTest, AtTheBoundTheOldestGiveWayAndTheCountIsWritten) {
    ASSERT_TRUE(LogUtil::Start(LogMessageType::Error));
    LogUtil::Stop();
    // Large entries reach the byte bound after a few hundred.
    const std::string filler(64 * 1024, 'x');
    const std::size_t fit = LogUtil::kMaxQueuedBytes / (filler.size() + 16);
    const std::size_t total = fit + 40;
    for (std::size_t i = 0; i < total; ++i) LogUtil::LogError("big {0} {1}", i, filler);
    ASSERT_TRUE(LogUtil::Start(LogMessageType::Error));
    ASSERT_TRUE(LogUtil::Drain(20s));
    std::vector<std::string> big;
    std::string note;
    for (const std::string& line : Lines(AllLogs(h.dataDir()))) {
        if (line.rfind("[Error] big ", 0) == 0) big.push_back(line.substr(12, line.find(' ', 12) - 12));
        if (line.find("earlier entries were dropped") != std::string::npos) note = line;
    }
    ASSERT_FALSE(big.empty());
    const std::size_t dropped = total - big.size();
    EXPECT_GE(dropped, 40u);
    EXPECT_EQ(big.front(), std::to_string(dropped));  // the newest are kept, in order
    EXPECT_EQ(big.back(), std::to_string(total - 1));
    EXPECT_EQ(note, "[Warning] LogUtil: " + std::to_string(dropped) + " earlier entries were dropped (the queue was full)");
}

// Reads the pipe until text has come, at most 60 seconds (a guard against a hang, not a timing).
bool ReadUntil(int fd, std::string& all, const std::string& text) {
    auto until = std::chrono::steady_clock::now() + 60s;
    char buffer[1 << 16];
    while (all.find(text) == std::string::npos) {
        pollfd p{fd, POLLIN, 0};
        if (std::chrono::steady_clock::now() > until || poll(&p, 1, 1000) < 0) return false;
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) all.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

// A file that takes nothing (a pipe nobody reads yet) stands for a disk slower than the
// producer: the thread that started the logger goes on, the queue keeps its bound by letting
// the oldest go, and the notes count every entry left out.
TEST_F(LogUtilTest, AProducerThatOutrunsTheFileIsNotHeldUpAndTheQueueKeepsItsBound) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::string path = h.dataDir() + "/" + LogUtil::FileNameFor(std::chrono::system_clock::now());
        std::filesystem::remove(path);
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
        struct Remove {
            std::string path;
            ~Remove() { std::filesystem::remove(path); }
        } remove{path};
        int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        ASSERT_TRUE(LogUtil::Start(LogMessageType::Log));
        if (LogUtil::FilePath() != path) {  // the minute turned
            LogUtil::Stop();
            close(reader);
            continue;
        }
        const std::size_t total = 3 * LogUtil::kMaxQueuedEntries;
        for (std::size_t i = 0; i < total; ++i) engine::Log::Info("entry " + std::to_string(i));

        const std::size_t pipeBytes = static_cast<std::size_t>(fcntl(reader, F_GETPIPE_SZ));
        fcntl(reader, F_SETFL, 0);
        std::string all;
        const bool read = ReadUntil(reader, all, "[Log] entry " + std::to_string(total - 1) + "\n\n");
        LogUtil::Stop();
        close(reader);
        ASSERT_TRUE(read) << "the newest entry never came";

        std::size_t kept = 0, dropped = 0;
        long last = -1;
        for (const std::string& line : Lines(all)) {
            long i = -1;
            std::size_t n = 0;
            if (std::sscanf(line.c_str(), "[Log] entry %ld", &i) == 1) {
                EXPECT_GT(i, last);
                last = i;
                ++kept;
            } else if (std::sscanf(line.c_str(), "[Warning] LogUtil: %zu earlier entries were dropped", &n) == 1) {
                dropped += n;
            }
        }
        EXPECT_EQ(kept + dropped, total);
        // What was kept: what the pipe took before it was full (each entry at least 15 bytes)
        // and the bound.
        EXPECT_LE(kept, pipeBytes / 15 + LogUtil::kMaxQueuedEntries + 1);
        EXPECT_GT(dropped, 0u);
        return;
    }
    FAIL() << "the minute turned twice";
}

// A process that ends without stopping the logger still has every entry in its file.
TEST_F(LogUtilTest, TheProcessExitWritesWhatIsQueued) {
    constexpr int kCount = 50000;
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (!LogUtil::Start(LogMessageType::Log)) _exit(3);
        for (int i = 0; i < kCount; ++i) engine::Log::Info("entry " + std::to_string(i));
        std::exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::vector<std::string> lines = Lines(AllLogs(h.dataDir()));
    ASSERT_EQ(lines.size(), 2u * kCount);
    for (int i = 0; i < kCount; ++i) ASSERT_EQ(lines[2 * i], "[Log] entry " + std::to_string(i));
}

TEST_F(LogUtilTest, TwoStartsInOneMinuteKeepBothLogsWhole) {
    // Retried once should the minute turn between the two starts.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::filesystem::remove_all(h.dataDir());
        std::filesystem::create_directories(h.dataDir());
        ASSERT_TRUE(LogUtil::Start(LogMessageType::Log));
        std::string firstFile = LogUtil::FilePath();
        for (int i = 0; i < 50; ++i) engine::Log::Info("first run, a longer entry " + std::to_string(i));
        ASSERT_TRUE(LogUtil::Drain(5s));
        LogUtil::Stop();
        ASSERT_TRUE(LogUtil::Start(LogMessageType::Log));
        engine::Log::Info("second run");
        ASSERT_TRUE(LogUtil::Drain(5s));
        LogUtil::Stop();
        if (LogUtil::FilePath() != firstFile) continue;
        std::vector<std::string> lines = Lines(testing_support::ReadFile(firstFile));
        ASSERT_EQ(lines.size(), 102u);
        EXPECT_EQ(lines[0], "[Log] first run, a longer entry 0");
        EXPECT_EQ(lines[98], "[Log] first run, a longer entry 49");
        EXPECT_EQ(lines[100], "[Log] second run");
        return;
    }
    FAIL() << "the minute turned twice";
}

// CPU seconds used so far by this process's thread of that name, from /proc.
double ThreadCpuSeconds(const std::string& name) {
    for (auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string comm = testing_support::ReadFile(task.path() / "comm");
        if (comm != name + "\n") continue;
        std::string stat = testing_support::ReadFile(task.path() / "stat");
        std::istringstream fields(stat.substr(stat.rfind(')') + 2));
        std::string skip;
        for (int i = 0; i < 11; ++i) fields >> skip;  // state .. cmajflt
        long utime = 0, stime = 0;
        fields >> utime >> stime;
        return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    return -1;
}

TEST_F(LogUtilTest, AnIdleWriterUsesNoProcessor) {
    ASSERT_TRUE(LogUtil::Start(LogMessageType::Log));
    engine::Log::Info("wake it once");
    ASSERT_TRUE(LogUtil::Drain(5s));
    double before = ThreadCpuSeconds("LogUtil");
    ASSERT_GE(before, 0) << "no writer thread";
    std::this_thread::sleep_for(1s);
    double used = ThreadCpuSeconds("LogUtil") - before;
    EXPECT_LT(used, 0.05) << "a polling writer burns the whole second";
}

}  // namespace
