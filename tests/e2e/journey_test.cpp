// A player's way through the real game: both modes, a revive, doubled gold, the rank page and
// free coins, then a restart that finds everything kept.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "e2e/game_process.h"
#include "support/harness.h"

namespace {

using e2e::GameProcess;
using e2e::Judge;
using e2e::WaitForPage;

constexpr int kWarning = 110;  // frames: the one-second warning after a failure, and a little

// Whether the operator child of the keypad equation is shown.
bool Shown(const std::string& tree, const std::string& child) {
    size_t at = tree.find(child + ":");
    if (at == std::string::npos) return false;
    size_t end = tree.find_first_of(",]", at);
    return tree.substr(at, end - at).find("(hidden)") == std::string::npos;
}

// The keypad question's result, worked out from what the page shows.
std::optional<long> KeypadResult(GameProcess& g) {
    std::string a = g.Text("GamePlay2.Equation.num1.title"), b = g.Text("GamePlay2.Equation.num2.title");
    std::string symbol = g.Tree("GamePlay2.Equation.symbol");
    if (a.empty() || b.empty() || symbol.empty()) return std::nullopt;
    long x = std::stol(a), y = std::stol(b);
    if (Shown(symbol, "plus")) return x + y;
    if (Shown(symbol, "minus")) return x - y;
    if (Shown(symbol, "times")) return x * y;
    if (Shown(symbol, "divide") && y != 0) return x / y;
    return std::nullopt;
}

bool Type(GameProcess& g, long value) {
    for (char digit : std::to_string(value))
        if (!g.Key(std::string(1, digit))) return false;
    return g.Key("Return") && g.Frames(2);
}

int Stored(const nlohmann::json& settings, const char* key) { return settings.value(key, 0); }

// The rank page's accuracy: the share in percent, two decimals at most, no trailing zeros.
std::string Accuracy(int right, int asked) {
    if (asked == 0) return "0%";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<float>(right) * 100.0f / static_cast<float>(asked));
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s + "%";
}

TEST(Journey, BothModesRevivesCoinsAndTheRankPageAreKeptAcrossARestart) {
    testing_support::TempDir data;
    nlohmann::json kept;
    {
        GameProcess g(data.str(), "complete");
        ASSERT_TRUE(WaitForPage(g, "MainMenu")) << g.log();
        EXPECT_EQ(g.LogCount("MainMenu Show"), 1);
        EXPECT_EQ(g.Text("MainMenu.coin_num.title"), "0");

        // Competition: three right judgements, then wrong ones until the lives run out.
        ASSERT_TRUE(g.Click("MainMenu.btn_start1"));
        ASSERT_TRUE(g.Frames(2));
        for (int i = 1; i <= 3; ++i) {
            ASSERT_TRUE(Judge(g, true)) << g.lastError();
            EXPECT_EQ(g.Text("GamePlay.score.score_num"), std::to_string(i));
        }
        int wrong = 0;
        while (!g.PageOpen("Revive") && wrong < 5) {
            ASSERT_TRUE(Judge(g, false)) << g.lastError();
            ASSERT_TRUE(g.Frames(kWarning));
            ++wrong;
        }
        ASSERT_TRUE(g.PageOpen("Revive"));
        EXPECT_EQ(wrong, 3);

        // A watched video brings the run back with one life, on the same question.
        ASSERT_TRUE(g.Click("Revive.btn_revive"));
        ASSERT_TRUE(g.Frames(30));
        EXPECT_FALSE(g.PageOpen("Revive"));
        EXPECT_NE(g.Tree("GamePlay").find("life_bar:progress=\"1/3\""), std::string::npos) << g.Tree("GamePlay");
        ASSERT_TRUE(Judge(g, true));
        EXPECT_EQ(g.Text("GamePlay.score.score_num"), "4");
        ASSERT_TRUE(Judge(g, false));
        ASSERT_TRUE(WaitForPage(g, "Settlement", 200));
        EXPECT_FALSE(g.PageOpen("Revive")) << "one revive per run";

        // Settlement: the run's coins, doubled by a second video, then back to the menu.
        EXPECT_EQ(g.Text("Settlement.Settlement_scores.score_num"), "4");
        EXPECT_EQ(g.Text("Settlement.coins.title"), "4");
        ASSERT_TRUE(g.Click("Settlement.btn_claim"));
        ASSERT_TRUE(g.Frames(30));
        EXPECT_EQ(g.Text("Settlement.coins.title"), "8");
        ASSERT_TRUE(g.Click("Settlement.btn_continue"));
        ASSERT_TRUE(WaitForPage(g, "MainMenu"));
        nlohmann::json s = g.Settings();
        EXPECT_EQ(Stored(s, "Gold"), 8);
        EXPECT_EQ(Stored(s, "MaxScore"), 4);
        EXPECT_EQ(Stored(s, "CurScore"), 4);
        EXPECT_EQ(g.Text("MainMenu.coin_num.title"), "8");
        EXPECT_EQ(g.Text("MainMenu.best_score.bestScore.score_num"), "4");

        // Training: a right result typed on the keys, then a wrong one.
        ASSERT_TRUE(g.Click("MainMenu.btn_start2"));
        ASSERT_TRUE(g.Frames(2));
        auto result = KeypadResult(g);
        ASSERT_TRUE(result) << g.Tree("GamePlay2");
        ASSERT_GE(*result, 0) << "the keypad has no minus key";
        ASSERT_TRUE(Type(g, *result));
        EXPECT_EQ(g.Text("GamePlay2.score.score_num"), "1");
        EXPECT_EQ(g.LastLogLine("加金币，加分数"), "[info] 加金币，加分数True");
        for (int lives = 2; lives >= 0 && !g.PageOpen("Revive"); --lives) {
            result = KeypadResult(g);
            ASSERT_TRUE(result);
            ASSERT_TRUE(Type(g, *result + 1));
            ASSERT_TRUE(g.Frames(kWarning));
            if (lives > 0) {
                EXPECT_NE(g.Tree("GamePlay2").find("life_bar:progress=\"" + std::to_string(lives) + "/3\""),
                          std::string::npos);
            }
        }
        ASSERT_TRUE(g.PageOpen("Revive"));
        ASSERT_TRUE(g.Click("Revive.btn_quit"));
        ASSERT_TRUE(WaitForPage(g, "Settlement", 100));
        EXPECT_EQ(g.Text("Settlement.coins.title"), "1");
        ASSERT_TRUE(g.Click("Settlement.btn_continue"));
        ASSERT_TRUE(WaitForPage(g, "MainMenu"));
        s = g.Settings();
        EXPECT_EQ(Stored(s, "Gold"), 9);
        EXPECT_EQ(Stored(s, "MaxScore2"), 1);
        EXPECT_EQ(Stored(s, "MaxScore"), 4);
        EXPECT_EQ(g.Text("MainMenu.best_score.bestRank.score_num"), "1");

        // The rank page reads the lifetime counters both runs left.
        ASSERT_TRUE(g.Click("MainMenu.btn_rank"));
        ASSERT_TRUE(WaitForPage(g, "Rank", 20));
        EXPECT_FALSE(g.PageOpen("MainMenu"));
        EXPECT_EQ(g.Text("Rank.bestScore.num"), "4");
        EXPECT_EQ(g.Text("Rank.newScore.num"), std::to_string(Stored(s, "CurScore")));
        EXPECT_EQ(g.Text("Rank.questions_num.num"), std::to_string(Stored(s, "MaxQuestionNum")));
        EXPECT_EQ(Stored(s, "MaxQuestionRightNum"), 5);
        EXPECT_EQ(g.Text("Rank.accuracyRate.num"), Accuracy(Stored(s, "MaxQuestionRightNum"), Stored(s, "MaxQuestionNum")));
        ASSERT_TRUE(g.Click("Rank.btn_close"));
        ASSERT_TRUE(WaitForPage(g, "MainMenu", 20));

        // Free coins from the menu's gold panel.
        ASSERT_TRUE(g.Click("MainMenu.coin_num"));
        ASSERT_TRUE(WaitForPage(g, "GetCoin", 20));
        EXPECT_EQ(g.Text("GetCoin.title"), "获得+200");
        ASSERT_TRUE(g.Click("GetCoin.btn_get"));
        ASSERT_TRUE(g.Frames(30));
        EXPECT_FALSE(g.PageOpen("GetCoin"));
        EXPECT_EQ(g.Text("MainMenu.coin_num.title"), "209");
        kept = g.Settings();
        EXPECT_EQ(Stored(kept, "Gold"), 209);
        EXPECT_EQ(g.Quit(), 0);
    }
    GameProcess again(data.str(), "complete");
    ASSERT_TRUE(WaitForPage(again, "MainMenu")) << again.log();
    EXPECT_EQ(again.Text("MainMenu.coin_num.title"), "209");
    EXPECT_EQ(again.Text("MainMenu.best_score.bestScore.score_num"), "4");
    EXPECT_EQ(again.Text("MainMenu.best_score.bestRank.score_num"), "1");
    EXPECT_EQ(again.Settings(), kept);
    EXPECT_EQ(again.Quit(), 0);
}

// A revive video left on its end card for seconds costs the run nothing: the game stands still
// behind it, takes no taps through it, and goes on once the player closes it.
TEST(Journey, AVideoLeftOnItsEndCardHoldsTheRun) {
    testing_support::TempDir data;
    GameProcess g(data.str(), "interactive");
    ASSERT_TRUE(WaitForPage(g, "MainMenu")) << g.log();
    ASSERT_TRUE(g.Click("MainMenu.btn_start1"));
    ASSERT_TRUE(g.Frames(2));
    for (int i = 0; i < 3 && !g.PageOpen("Revive"); ++i) {
        ASSERT_TRUE(Judge(g, false)) << g.lastError();
        ASSERT_TRUE(g.Frames(kWarning));
    }
    ASSERT_TRUE(g.PageOpen("Revive"));
    ASSERT_TRUE(g.Click("Revive.btn_revive"));
    ASSERT_TRUE(g.Frames(100));  // loaded and playing
    EXPECT_EQ(g.Do("click GamePlay.btn_skip"), "error click GamePlay.btn_skip: the game is paused");
    ASSERT_TRUE(g.Frames(500));  // watched to the end: the reward is in, the end card stays
    ASSERT_EQ(g.LogCount("发放奖励"), 1) << g.log();
    ASSERT_TRUE(g.Frames(600));  // six seconds on the end card, twice the countdown
    EXPECT_EQ(g.LogCount("PlayProgress"), 0);
    EXPECT_FALSE(g.PageOpen("Settlement"));
    EXPECT_EQ(g.LogCount("rewardVideoAd close"), 0);
    ASSERT_TRUE(g.Key("Return"));  // closes the video
    ASSERT_TRUE(g.Frames(2));
    EXPECT_EQ(g.LogCount("rewardVideoAd close"), 1);
    ASSERT_TRUE(Judge(g, true)) << g.lastError();
    EXPECT_EQ(g.Text("GamePlay.score.score_num"), "1");
    EXPECT_TRUE(g.PageOpen("GamePlay"));
    EXPECT_EQ(g.Quit(), 0);
}

}  // namespace
