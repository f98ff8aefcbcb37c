/*
 * Tests the engine log from several threads, from within its own hooks and on stderr. Helper
 * functions write a known set of numbered lines from four threads and then check that each one
 * arrived exactly once. Ordinary hooks, the concurrent hook and LogCapture are the receivers;
 * hooks are installed before the threads start and removed after they are joined, so the counts
 * are final when they are read.
 */
#include "engine/log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/harness.h"

using engine::Log;
using engine::LogCapture;
using engine::LogType;

namespace {

class LogTest : public ::testing::Test {
protected:
    // Keeps the thousands of test lines off stderr; the echo test turns echo on for itself.
    void SetUp() override { Log::SetEcho(false); }
};

constexpr int kThreads = 4, kEach = 2000;

// The text is unique for each thread and line, so a lost or doubled line shows up in a count.
std::string Numbered(int thread, int line) { return "thread " + std::to_string(thread) + " line " + std::to_string(line); }

// kThreads threads log kEach numbered lines each, at the given levels in turn; returns when all
// are done.
void LogFromThreads(const std::vector<LogType>& levels) {
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &levels] {
            // The level depends only on the line number, so every thread writes the same mix.
            for (int i = 0; i < kEach; ++i) Log::Write(levels[static_cast<std::size_t>(i) % levels.size()], Numbered(t, i));
        });
    for (auto& th : threads) th.join();
}

// The size check together with a count of one for each text also rules out foreign lines.
void ExpectEveryNumberedLineOnce(const std::multiset<std::string>& seen) {
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kEach));
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kEach; ++i) EXPECT_EQ(seen.count(Numbered(t, i)), 1u);
}

TEST_F(LogTest, HookReceivesEveryMessageFromFourThreads) {
    std::mutex mutex;
    std::multiset<std::string> seen;
    int withStack = 0, plainWithStack = 0, infos = 0, warnings = 0, errors = 0;
    // The true after the callback asks for stack text; the plain hook below leaves it out.
    int hook = Log::AddHook(
        [&](const std::string& text, const std::string& stack, LogType type) {
            std::lock_guard lock(mutex);
            seen.insert(text);
            if (!stack.empty()) ++withStack;
            (type == LogType::Info ? infos : type == LogType::Warning ? warnings : errors) += 1;
        },
        true);
    int plain = Log::AddHook([&](const std::string&, const std::string& stack, LogType) {
        std::lock_guard lock(mutex);
        if (!stack.empty()) ++plainWithStack;
    });
    LogFromThreads({LogType::Info, LogType::Warning, LogType::Error});
    Log::RemoveHook(hook);
    Log::RemoveHook(plain);
    Log::Info("after removal");

    ExpectEveryNumberedLineOnce(seen);
    EXPECT_EQ(seen.count("after removal"), 0u);
    // 2000 lines over three levels is 666 full rounds and two lines more, so the first two levels
    // get 667 lines in each thread and the last gets 666.
    EXPECT_EQ(infos, kThreads * 667);
    EXPECT_EQ(warnings, kThreads * 667);
    EXPECT_EQ(errors, kThreads * 666);
    EXPECT_EQ(withStack, warnings + errors) << "warnings and errors carry stack text, info lines none";
    EXPECT_EQ(plainWithStack, 0) << "a hook that reads no stacks is handed none";
}

TEST_F(LogTest, HookMayLogAndRemoveItselfWithoutHanging) {
    LogCapture capture;
    int calls = 0;
    // Declared before the hook so the callback can capture it by reference; it holds the id by the
    // time the first line is logged.
    int self = 0;
    self = Log::AddHook([&](const std::string& text, const std::string&, LogType) {
        ++calls;
        Log::Warning("seen: " + text);  // reaches no hook again, so no endless loop
        Log::RemoveHook(self);
    });
    Log::Info("first");
    Log::Info("second");
    EXPECT_EQ(calls, 1);
    // The capture holds only the two outer lines: the warning written inside the hook reached no
    // other hook either.
    EXPECT_EQ(capture.Texts(), (std::vector<std::string>{"first", "second"}));
}

// The concurrent hook is a plain function, so what it sees is kept in statics.
std::mutex concurrentMutex;
std::multiset<std::string> concurrentSeen;
int concurrentWithStack = 0;

void ConcurrentHook(std::string_view text, std::string_view stack, LogType type) {
    // Logged before the mutex is taken, so the lock is not held during a nested log call.
    Log::Info("logged by the hook");  // neither it nor the hooks under the lock see this one
    std::lock_guard lock(concurrentMutex);
    // Makes an owned string from the view, so the set does not depend on the caller's buffer.
    concurrentSeen.emplace(text);
    if (!stack.empty() && type != LogType::Info) ++concurrentWithStack;
}

TEST_F(LogTest, TheConcurrentHookSeesEveryLineOfEveryThreadButNotItsOwn) {
    LogCapture capture;
    Log::SetConcurrentHook(&ConcurrentHook);
    LogFromThreads({LogType::Info, LogType::Error});
    Log::SetConcurrentHook(nullptr);
    Log::Info("after removal");

    std::lock_guard lock(concurrentMutex);
    ExpectEveryNumberedLineOnce(concurrentSeen);
    // Two levels alternate, so half of the 8000 lines are errors.
    EXPECT_EQ(concurrentWithStack, kThreads * kEach / 2) << "errors carry stack text";
    // The hooks under the lock still see every line, and none that the concurrent hook logged.
    EXPECT_EQ(capture.Lines().size(), static_cast<std::size_t>(kThreads * kEach + 1));
    EXPECT_EQ(capture.Count("logged by the hook"), 0);
}

TEST_F(LogTest, EchoWritesOneUtf8LinePerMessageWithItsLevel) {
    testing_support::TempDir dir;
    std::string file = (dir / "stderr.txt").string();
    // Empties the buffer first, so earlier output does not end up in the file.
    std::fflush(stderr);
    // Keeps a second descriptor for the real stderr, from which it is restored below.
    int saved = dup(2);
    FILE* out = std::fopen(file.c_str(), "w");
    ASSERT_NE(out, nullptr);
    dup2(fileno(out), 2);
    Log::SetEcho(true);
    Log::Info("资源检查完毕");
    Log::Warning("w");
    Log::Error("e");
    Log::SetEcho(false);
    // Must come before descriptor 2 is switched back, or buffered lines would go to the real
    // stderr instead of the file.
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::fclose(out);
    EXPECT_EQ(testing_support::ReadFile(file), "[info] 资源检查完毕\n[warning] w\n[error] e\n");
}

}  // namespace
