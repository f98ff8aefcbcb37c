// The file logger against spdlog, on its default (synchronous) and its asynchronous logger,
// each in a process of its own, run in turns on the same clock with the same work: 1,000,000
// entries from 4 threads, timed until the file holds every one (spdlog flushed once at the end,
// as its defaults leave it), then the writer's processor time while nothing is logged for 2
// seconds.
//
//   file_log_run [ROUNDS]        runs every side ROUNDS times (default 3), prints a table
//   file_log_run one SIDE DIR    one side (quizbolt, spdlog, spdlog-async), one round: prints
//                                "seconds idle_cpu_seconds"
//
// Both write the same bytes: "[Log] message <i> from thread <t>", then an empty stack line.
// After the timing each side's file is read back: every entry once, whole, and in order for
// each thread, or the run fails.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <spdlog/async.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>

#include "engine/application.h"
#include "engine/log.h"
#include "engine/world.h"
#include "services/log/log_util.h"

// RunChild hands this to posix_spawn, so the child inherits the parent's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kThreads = 4;
constexpr int kPerThread = 250000;
constexpr double kIdleSeconds = 2.0;

// Adds up the length of every line both sides must write, and Measure uses the sum to tell when
// the file is complete. A line has 30 fixed bytes, counting a one-digit thread number and two
// newlines, plus the digits of i: 31 bytes for message 0, 36 for message 249999, 35,555,560 in
// all.
std::uintmax_t ExpectedBytes() {
    std::uintmax_t total = 0;
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kPerThread; ++i)
            total += std::string("[Log] message " + std::to_string(i) + " from thread " + std::to_string(t) + "\n\n").size();
    return total;
}

// Sums the whole folder, so Measure needs no file name and works for either logger. A folder that
// can't be opened counts as 0 bytes.
std::uintmax_t FolderBytes(const fs::path& dir) {
    std::uintmax_t total = 0;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(dir, ec)) total += e.file_size(ec);
    return total;
}

// Every entry of every thread once, in that thread's order, each line followed by an empty one.
bool Complete(const fs::path& dir) {
    std::vector<int> next(kThreads, 0);
    std::error_code ec;
    for (auto& e : fs::directory_iterator(dir, ec)) {
        std::FILE* f = std::fopen(e.path().c_str(), "r");
        if (!f) return false;
        char line[128];
        bool entry = true;
        while (std::fgets(line, sizeof line, f)) {
            int i = -1, t = -1, used = 0;
            bool ok = entry ? std::sscanf(line, "[Log] message %d from thread %d\n%n", &i, &t, &used) == 2 &&
                                  line[used] == 0 && t >= 0 && t < kThreads && next[t]++ == i
                            : line[0] == '\n' && line[1] == 0;
            if (!ok) {
                std::fclose(f);
                return false;
            }
            entry = !entry;
        }
        std::fclose(f);
    }
    for (int n : next)
        if (n != kPerThread) return false;
    return true;
}

// User plus system time of all threads in this process, so the writer thread's work is included; 1
// s and 250,000 us give 1.25.
double ProcessCpuSeconds() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
           static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

// Produces every entry from the threads, waits until the file holds all of them, then measures
// the processor time of the idle process (only the writer thread is left).
void Measure(const fs::path& dir, const std::function<void(int, int)>& log,
             const std::function<void()>& finish = {}) {
    const std::uintmax_t expected = ExpectedBytes();
    Clock::time_point start = Clock::now();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) log(t, i);
        });
    for (auto& th : threads) th.join();
    if (finish) finish();
    Clock::time_point deadline = start + std::chrono::minutes(10);
    while (FolderBytes(dir) < expected && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (FolderBytes(dir) != expected || !Complete(dir)) {
        std::fprintf(stderr, "file_log_run: the file is not complete or not in order (%ju of %ju bytes)\n",
                     FolderBytes(dir), expected);
        std::exit(1);
    }
    double before = ProcessCpuSeconds();
    std::this_thread::sleep_for(std::chrono::duration<double>(kIdleSeconds));
    double idle = ProcessCpuSeconds() - before;
    std::printf("%.6f %.6f\n", seconds, idle);
    std::fflush(stdout);
}

int RunQuizbolt(const fs::path& dir) {
    engine::Log::SetEcho(false);
    engine::Application::SetPersistentDataPath(dir.string());
    engine::World world;
    if (!services::LogUtil::Start(services::LogMessageType::Log)) return 1;
    // Passes the bare message; the "[Log] " prefix and the two newlines that ExpectedBytes counts
    // have to come from the logging side.
    Measure(dir, [](int t, int i) {
        engine::Log::Info("message " + std::to_string(i) + " from thread " + std::to_string(t));
    });
    services::LogUtil::Stop();
    return 0;
}

int RunSpdlog(const fs::path& dir, bool async) {
    auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>((dir / "spdlog.log").string(), false);
    std::shared_ptr<spdlog::logger> logger;
    if (async) {
        spdlog::init_thread_pool(8192, 1);
        logger = std::make_shared<spdlog::async_logger>("bench", sink, spdlog::thread_pool(),
                                                        spdlog::async_overflow_policy::block);
    } else {
        logger = std::make_shared<spdlog::logger>("bench", sink);
    }
    logger->set_pattern("%v");
    Measure(
        dir, [&](int t, int i) { logger->info("[Log] message {} from thread {}\n", i, t); },
        [&] { logger->flush(); });
    logger.reset();
    spdlog::shutdown();
    return 0;
}

struct Result {
    double seconds = 0;
    double idle = 0;
};

// Starts this program again in its "one" mode and reads its result from a file. Returns true when
// the child exits normally with 0 and both numbers parse; out may be partly filled otherwise.
bool RunChild(const char* self, const std::string& side, Result& out) {
    fs::path dir = fs::temp_directory_path() / ("file_log_run-" + side + "-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Beside the data folder, not in it, since FolderBytes would add the result file to the log's
    // size.
    std::string outFile = (dir.string() + ".out");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string dirText = dir.string();
    char* argv[] = {const_cast<char*>(self), const_cast<char*>("one"), const_cast<char*>(side.c_str()),
                    const_cast<char*>(dirText.c_str()), nullptr};
    pid_t pid = 0;
    bool ok = posix_spawn(&pid, self, &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // Waits only if the spawn worked; a child ended by a signal counts as failed.
    ok = ok && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (std::FILE* f = std::fopen(outFile.c_str(), "r")) {
        ok = ok && std::fscanf(f, "%lf %lf", &out.seconds, &out.idle) == 2;
        std::fclose(f);
    } else {
        ok = false;
    }
    fs::remove_all(dir);
    fs::remove(outFile);
    return ok;
}

// Takes a copy, so the caller's order stays. The list must not be empty, which main ensures with
// at least one round. An even count gives the upper middle: 1, 2, 3, 4 gives 3.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "one") {
        std::string side = argv[2];
        if (side == "quizbolt") return RunQuizbolt(argv[3]);
        if (side == "spdlog" || side == "spdlog-async") return RunSpdlog(argv[3], side == "spdlog-async");
        return 2;
    }
    int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    std::string self = fs::canonical("/proc/self/exe").string();
    const std::vector<std::string> sides = {"quizbolt", "spdlog", "spdlog-async"};
    std::vector<std::vector<double>> seconds(sides.size()), idle(sides.size());
    for (int r = 0; r < rounds; ++r) {
        for (std::size_t s = 0; s < sides.size(); ++s) {
            Result res;
            if (!RunChild(self.c_str(), sides[s], res)) {
                std::fprintf(stderr, "file_log_run: the %s run failed\n", sides[s].c_str());
                return 1;
            }
            seconds[s].push_back(res.seconds);
            idle[s].push_back(res.idle);
        }
    }
    const double messages = double(kThreads) * kPerThread;
    std::printf("File logger, %d x %d entries from %d threads, median of %d runs each\n", kThreads, kPerThread, kThreads,
                rounds);
    std::printf("| Side | Entries written | Writer CPU over %.0f s idle | Time vs LogUtil |\n|---|---|---|---|\n", kIdleSeconds);
    const double ours = Median(seconds[0]);
    for (std::size_t s = 0; s < sides.size(); ++s) {
        double a = Median(seconds[s]);
        std::printf("| %s | %.0f /s (%.3f s) | %.1f ms | %.2fx |\n", sides[s].c_str(), messages / a, a,
                    Median(idle[s]) * 1e3, a / ours);
    }
    return 0;
}
