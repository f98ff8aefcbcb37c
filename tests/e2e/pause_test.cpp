// A run paused from the keyboard in the real game: resume goes on, back to the menu ends the run
// and pays its coins once, and what it paid is stored.
#include <gtest/gtest.h>

#include <string>

#include "e2e/game_process.h"
#include "support/harness.h"

namespace {

using e2e::GameProcess;
using e2e::Judge;
using e2e::WaitForPage;
using testing_support::TempDir;

bool VeilShown(GameProcess& g) {
    std::string tree = g.Tree("GamePlay.pause");
    return !tree.empty() && tree.find("pause:component(hidden)") == std::string::npos;
}

TEST(PauseVeil, ResumeGoesOnAndBackToTheMenuPaysTheRunsCoinsOnce) {
    TempDir data;
    {
        GameProcess g(data.str(), "skip");
        ASSERT_TRUE(WaitForPage(g, "MainMenu")) << g.log();
        ASSERT_TRUE(g.Click("MainMenu.btn_start1"));
        ASSERT_TRUE(g.Frames(2));
        ASSERT_TRUE(Judge(g, true)) << g.lastError();
        ASSERT_TRUE(Judge(g, true)) << g.lastError();
        ASSERT_EQ(g.Text("GamePlay.score.score_num"), "2");

        ASSERT_TRUE(g.Key("Escape"));
        ASSERT_TRUE(g.Frames(1));
        EXPECT_TRUE(VeilShown(g)) << g.Tree("GamePlay.pause");
        ASSERT_TRUE(g.Frames(400));  // longer than a question's countdown
        EXPECT_TRUE(g.PageOpen("GamePlay"));
        EXPECT_EQ(g.LogCount("PlayProgress"), 0) << "the countdown stood still";
        ASSERT_TRUE(g.Click("GamePlay.pause.card.btn_resume"));
        ASSERT_TRUE(g.Frames(1));
        EXPECT_FALSE(VeilShown(g));
        ASSERT_TRUE(Judge(g, true)) << g.lastError();

        ASSERT_TRUE(g.Key("P"));
        ASSERT_TRUE(g.Frames(1));
        ASSERT_TRUE(VeilShown(g));
        ASSERT_TRUE(g.Click("GamePlay.pause.card.btn_menu"));
        EXPECT_FALSE(g.Click("GamePlay.pause.card.btn_menu")) << "the run is over: nothing is left to tap";
        ASSERT_TRUE(WaitForPage(g, "MainMenu"));
        EXPECT_FALSE(g.PageOpen("Settlement"));
        nlohmann::json settings = g.Settings();
        EXPECT_EQ(settings.value("Gold", -1), 3) << settings.dump();
        EXPECT_EQ(settings.value("CurScore", -1), 3) << settings.dump();
        EXPECT_EQ(settings.value("MaxScore", -1), 3) << settings.dump();
        EXPECT_EQ(g.Text("MainMenu.coin_num.title"), "3");
        EXPECT_EQ(g.Quit(), 0);
    }
    GameProcess again(data.str(), "skip");
    ASSERT_TRUE(WaitForPage(again, "MainMenu"));
    EXPECT_EQ(again.Text("MainMenu.coin_num.title"), "3") << "stored";
    EXPECT_EQ(again.Quit(), 0);
}

// Escape belongs to the development video while it covers the run: it skips the video and
// pauses nothing.
TEST(PauseVeil, EscapeDuringTheReviveVideoSkipsTheVideo) {
    TempDir data;
    GameProcess g(data.str(), "interactive");
    ASSERT_TRUE(WaitForPage(g, "MainMenu")) << g.log();
    ASSERT_TRUE(g.Click("MainMenu.btn_start1"));
    ASSERT_TRUE(g.Frames(2));
    for (int wrong = 0; wrong < 3; ++wrong) {
        ASSERT_TRUE(Judge(g, false)) << g.lastError();
        ASSERT_TRUE(g.Frames(110));
    }
    ASSERT_TRUE(g.PageOpen("Revive"));
    ASSERT_TRUE(g.Click("Revive.btn_revive"));
    ASSERT_TRUE(g.Frames(100));  // the video loads, then covers the game
    ASSERT_FALSE(g.Click("Revive.btn_quit")) << "the video covers the game";
    ASSERT_TRUE(g.Key("Escape"));
    ASSERT_TRUE(WaitForPage(g, "Settlement")) << "a skipped revive video ends the run";
    EXPECT_FALSE(VeilShown(g));
    EXPECT_EQ(g.Quit(), 0);
}

}  // namespace
