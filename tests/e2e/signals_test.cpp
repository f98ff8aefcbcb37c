// SIGINT and SIGTERM end the real executable as a quit does: progress saved, exit status 0,
// whether it waits for a control command, runs free headless, or shows a window.
#include <gtest/gtest.h>

#include <csignal>
#include <thread>

#include "e2e/game_process.h"
#include "support/child_process.h"
#include "support/harness.h"

namespace {

using testing_support::ChildProcess;
using testing_support::TempDir;

TEST(Signals, ARunStoppedWhileWaitingForACommandKeepsItsProgress) {
    TempDir data;
    {
        // The inner block ends this game before the second one opens the same data folder.
        e2e::GameProcess g(data.str(), "complete");
        ASSERT_TRUE(e2e::WaitForPage(g, "MainMenu")) << g.log();
        ASSERT_TRUE(g.Click("MainMenu.btn_start1"));
        ASSERT_TRUE(g.Frames(2));
        ASSERT_TRUE(e2e::Judge(g, true)) << g.lastError();
        // The run is still open here, with one question judged and nothing settled, so the saving
        // has to come from the signal.
        EXPECT_EQ(g.Signal(SIGTERM), 0) << g.log();
        EXPECT_EQ(g.LogCount("quizbolt: SIGTERM: saving progress and quitting"), 1) << g.log();
    }
    e2e::GameProcess again(data.str(), "complete");
    // The data folder started empty and a missing key reads as 0, so 1 or more shows that the
    // judged question was stored.
    EXPECT_GE(again.Settings().value("MaxQuestionNum", 0), 1);
    EXPECT_EQ(again.Quit(), 0);
}

struct FreeRun {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> env;
    int signal;
};

// GoogleTest finds this through the type's namespace and prints the name in messages instead of
// the raw bytes of the struct.
void PrintTo(const FreeRun& c, std::ostream* os) { *os << c.name; }

class SignalsWithoutCommands : public ::testing::TestWithParam<FreeRun> {};

TEST_P(SignalsWithoutCommands, EndTheRunWithStatusZero) {
    TempDir data;
    std::vector<std::string> args = GetParam().args;
    args.insert(args.end(), {"--data-dir", data.str()});
    ChildProcess game(e2e::GameBinary(), args, GetParam().env);
    ASSERT_TRUE(game.started());
    // Waits up to 600 × 50 ms = 30 seconds for the menu's log line, so that the signal meets a
    // running game and not one still starting.
    for (int i = 0; i < 600 && !game.ErrorContains("MainMenu Show"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // This has to come before the assertion below, or a machine without the driver would fail
    // instead of skipping.
    if (game.ErrorContains("cannot open the window")) GTEST_SKIP() << "no offscreen video driver";
    ASSERT_TRUE(game.ErrorContains("MainMenu Show")) << game.errorText();
    game.Kill(GetParam().signal);
    EXPECT_EQ(game.Wait(std::chrono::seconds(20)), 0) << game.errorText();
    // sigabbrev_np returns the name without its prefix, "INT" for SIGINT, so "SIG" is put in
    // front.
    std::string line = std::string("quizbolt: SIG") + sigabbrev_np(GetParam().signal) + ": saving progress and quitting";
    EXPECT_TRUE(game.ErrorContains(line)) << game.errorText();
}

const FreeRun kFreeRuns[] = {
    {"HeadlessInRealTime", {"--headless"}, {}, SIGINT},
    // The driver loads the system's EGL/GL libraries, which leak on unloading (sanitizer
    // builds would blame them on us).
    {"Window", {}, {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"}, SIGTERM},
    {"WindowReadingCommands", {"--control", "-"},
     {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"}, SIGINT},
};

// The names become part of the test names, so they have to be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Runs, SignalsWithoutCommands, ::testing::ValuesIn(kFreeRuns),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
