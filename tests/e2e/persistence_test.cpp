// Progress is on disk as soon as a run is settled: a process killed afterwards loses nothing.
#include <gtest/gtest.h>

#include "e2e/game_process.h"
#include "support/harness.h"
#include "support/small_mount.h"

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

// A data folder whose disk fills up during a run: the game goes on, says once why progress is
// not saved, and at the end that it is lost.
TEST(Persistence, AFullDiskIsNamedOnceAndTheGameGoesOn) {
    testing_support::TempDir root;
    testing_support::SmallMount disk(root / "data", 4 << 20);
    if (!disk.ok()) GTEST_SKIP() << disk.error();
    e2e::GameProcess g((root / "data").string(), "complete");
    ASSERT_TRUE(e2e::WaitForPage(g, "MainMenu")) << g.log();
    disk.Fill();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(g.Click("MainMenu.btn_sound"));
        ASSERT_TRUE(g.Frames(2));
    }
    EXPECT_EQ(g.Settings().value("IsSound", -1), 1);
    EXPECT_EQ(g.Quit(), 0);
    std::string db = (root / "data/settings.db").string();
    std::string log = g.log();
    std::size_t first = log.find("settings not saved to " + db + ": the disk is full");
    ASSERT_NE(first, std::string::npos) << log;
    // Three failed saves, one line.
    EXPECT_EQ(log.find("kept in memory", log.find("kept in memory") + 1), std::string::npos) << log;
    EXPECT_NE(log.find("the changes since the last save are lost"), std::string::npos) << log;
}

}  // namespace
