// Progress is on disk as soon as a run is settled: a process killed afterwards loses nothing.
#include <gtest/gtest.h>

#include "e2e/game_process.h"
#include "support/harness.h"

namespace {

TEST(Persistence, ASettledRunSurvivesAKilledProcess) {
    testing_support::TempDir data;
    nlohmann::json settled;
    {
        e2e::GameProcess g(data.str(), "complete");
        ASSERT_TRUE(e2e::WaitForPage(g, "MainMenu")) << g.log();
        ASSERT_TRUE(g.Click("MainMenu.btn_start1"));
        ASSERT_TRUE(g.Frames(2));
        ASSERT_TRUE(e2e::Judge(g, true));
        ASSERT_TRUE(e2e::Judge(g, true));
        // time-outs: three lives, one second of warning each, until the revive offer
        ASSERT_TRUE(e2e::WaitForPage(g, "Revive", 2000));
        ASSERT_TRUE(g.Click("Revive.btn_quit"));
        ASSERT_TRUE(e2e::WaitForPage(g, "Settlement", 100));
        ASSERT_TRUE(g.Click("Settlement.btn_continue"));
        ASSERT_TRUE(e2e::WaitForPage(g, "MainMenu"));
        settled = g.Settings();
        EXPECT_EQ(settled.value("Gold", 0), 2);
        EXPECT_EQ(settled.value("MaxScore", 0), 2);
        g.Kill();
    }
    e2e::GameProcess again(data.str(), "complete");
    ASSERT_TRUE(e2e::WaitForPage(again, "MainMenu")) << again.log();
    EXPECT_EQ(again.Settings(), settled);
    EXPECT_EQ(again.Text("MainMenu.coin_num.title"), "2");
    EXPECT_EQ(again.Text("MainMenu.best_score.bestScore.score_num"), "2");
    EXPECT_EQ(again.Quit(), 0);
}

}  // namespace
