/*
 * Plays through the main menu and the pages reached from it (free coins, ranking, loading) by
 * tapping controls and reading back labels, stored data and log lines. Most tests follow one path:
 * put values in the game data, open a page through the registry, tap, then check which pages are
 * open and what the data holds. Where a video is involved, the scripted ad decides the outcome and
 * FinishVideo steps frames until it is over. Gold changes reach an open menu through the
 * GAME_MSG_GETCOIN event, so several tests send or listen to it.
 */
#include <gtest/gtest.h>

#include "pages/page_fixture.h"
#include "ui/controller.h"
#include "ui/list.h"

namespace {

using testing_support::PageFixture;

class MainMenuPage : public PageFixture {
protected:
    void SetUp() override {
        // Stored before a test opens the menu. The three numbers differ, so a label wired to the
        // wrong value would show up.
        data().SetGold(321);
        data().SetMaxScore(17);
        data().SetMaxScore2(23);
    }
    // The menu must be open when this is called: At returns null for a closed page and the result
    // is used without a check.
    ui::Controller* Sound() {
        return At("MainMenu", "btn_sound")->AsComponent()->GetController("button");
    }
};

TEST_F(MainMenuPage, ShowsGoldAndBothBestScores) {
    registry().OpenPage("MainMenu");
    EXPECT_TRUE(h.log().Contains("MainMenu Init"));
    EXPECT_TRUE(h.log().Contains("MainMenu Show"));
    EXPECT_EQ(Text("MainMenu", "coin_num.title"), "321");
    EXPECT_EQ(Text("MainMenu", "best_score.bestScore.score_num"), "17");
    EXPECT_EQ(Text("MainMenu", "best_score.bestRank.score_num"), "23");
}

// The tap goes by parity while the icon goes by sign. A stored 2 shows index 1 and a tap stores 1,
// so the icon stays where it was; a stored 3 also shows index 1, but a tap stores 0 and the icon
// moves.
struct SoundCase {
    int stored;
    int afterTap;
};

class SoundToggle : public MainMenuPage, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(SoundToggle, TogglesBetweenZeroAndOne) {
    data().SetIsSound(GetParam().stored);
    registry().OpenPage("MainMenu");
    EXPECT_EQ(Sound()->selectedIndex(), GetParam().stored > 0 ? 1 : 0);
    Click("MainMenu", "btn_sound");
    EXPECT_EQ(data().IsSound(), GetParam().afterTap);
    EXPECT_EQ(Sound()->selectedIndex(), GetParam().afterTap);
}

INSTANTIATE_TEST_SUITE_P(Stored, SoundToggle,
                         ::testing::Values(SoundCase{0, 1}, SoundCase{1, 0}, SoundCase{2, 1}, SoundCase{3, 0}));

// Starts from the stored default, so it also pins that default: two taps end at 0 only if the
// first one began from an even value.
TEST_F(MainMenuPage, TwoTapsGoBackToSoundOn) {
    registry().OpenPage("MainMenu");
    Click("MainMenu", "btn_sound");
    Click("MainMenu", "btn_sound");
    EXPECT_EQ(data().IsSound(), 0);
    EXPECT_EQ(Sound()->selectedIndex(), 0);
    EXPECT_TRUE(h.log().Contains("OnSoundClick:1"));
}

TEST_F(MainMenuPage, EachModeResetsTheRunAndOpensItsPage) {
    for (auto [button, pageName] : {std::pair{"btn_start1", "GamePlay"}, std::pair{"btn_start2", "GamePlay2"}}) {
        // The run fields are moved off their starting values first, so that 3 lives, 1 revive,
        // score 0 and gold 0 afterwards can only come from the tap.
        data().m_GameLife = 0;
        data().m_GameReviveTimes = 0;
        data().m_GameScore = data().m_GameGold = 7;
        // The first pass leaves GamePlay open. Closing both play pages makes the IsOpen check
        // below speak for this tap alone.
        registry().ClosePage("GamePlay");
        registry().ClosePage("GamePlay2");
        registry().OpenPage("MainMenu");
        Click("MainMenu", button);
        EXPECT_FALSE(IsOpen("MainMenu"));
        EXPECT_TRUE(IsOpen(pageName));
        EXPECT_EQ(data().m_GameLife, 3);
        EXPECT_EQ(data().m_GameReviveTimes, 1);
        EXPECT_EQ(data().m_GameScore, 0);
        EXPECT_EQ(data().m_GameGold, 0);
        EXPECT_EQ(data().m_QuestionRightCount, 0);
        EXPECT_EQ(data().m_QuestionCount, 1) << "the play page's first question";
    }
    EXPECT_TRUE(h.log().Contains("OnCompetitionClick"));
    EXPECT_TRUE(h.log().Contains("onTrainingClick"));
}

TEST_F(MainMenuPage, BestScorePanelOpensRankLikeTheRankButton) {
    for (const char* control : {"btn_rank", "best_score"}) {
        registry().ClosePage("Rank");
        registry().OpenPage("MainMenu");
        Click("MainMenu", control);
        EXPECT_FALSE(IsOpen("MainMenu"));
        EXPECT_TRUE(IsOpen("Rank"));
    }
    // One log line from each control: the panel and the button must end in the same handler.
    EXPECT_EQ(h.log().Count("OnRankClick"), 2);
}

TEST_F(MainMenuPage, ShareVideoLogsTheRewardAndChangesNothingStored) {
    registry().OpenPage("MainMenu");
    Click("MainMenu", "btn_share");
    FinishVideo();
    EXPECT_TRUE(h.log().Contains("OnShareClick"));
    EXPECT_TRUE(h.log().Contains("发放奖励"));
    // The fixture's video completes, yet the gold stays at the 321 from SetUp: this reward is only
    // logged.
    EXPECT_EQ(data().Gold(), 321);
}

// A run started while the share video loads is not covered by it later.
TEST_F(MainMenuPage, ShareVideoOfAMenuLeftForARunIsNotShown) {
    registry().OpenPage("MainMenu");
    Click("MainMenu", "btn_share");
    Click("MainMenu", "btn_start1");
    // Waits until the ad manager is no longer busy, so the absent log lines mean the video was
    // dropped and not merely late.
    FinishVideo();
    EXPECT_FALSE(h.log().Contains("rewardVideoAd show  on main thread: True"));
    EXPECT_FALSE(h.log().Contains("发放奖励"));
    EXPECT_FALSE(h.world().paused());
    EXPECT_TRUE(IsOpen("GamePlay"));
}

TEST_F(MainMenuPage, GetCoinEventReachesTheMenuOnlyWhileItIsOpen) {
    registry().OpenPage("MainMenu");
    data().SetGold(500);
    engine::EventDispatcher::Send("GAME_MSG_GETCOIN");
    EXPECT_EQ(Text("MainMenu", "coin_num.title"), "500");
    // Kept from before the close, because Text would find no open page afterwards. Its unchanged
    // "500" shows that the closed menu no longer handles the event.
    auto* oldGold = At("MainMenu", "coin_num.title");
    registry().ClosePage("MainMenu");
    data().SetGold(600);
    engine::EventDispatcher::Send("GAME_MSG_GETCOIN");
    EXPECT_EQ(oldGold->text(), "500");
    registry().OpenPage("MainMenu");
    // Changed after the reopening, so "700" can only come from the event. It shows that a second
    // opening listens again.
    data().SetGold(700);
    engine::EventDispatcher::Send("GAME_MSG_GETCOIN");
    EXPECT_EQ(Text("MainMenu", "coin_num.title"), "700");
}

// The free-coins page, opened over the menu.
struct CoinCase {
    // Becomes the test's name suffix through the generator below, so it has to stay unique and use
    // only characters GoogleTest accepts in names.
    const char* name;
    ads::ScriptedOutcome outcome;
    const char* button;
    int goldAfter;
};

class GetCoinPage : public PageFixture, public ::testing::WithParamInterface<CoinCase> {};

TEST_P(GetCoinPage, AnnouncesTheNewGoldBeforeItCloses) {
    data().SetGold(50);
    registry().OpenPage("MainMenu");
    Click("MainMenu", "coin_num");
    ASSERT_TRUE(IsOpen("GetCoin"));
    EXPECT_TRUE(IsOpen("MainMenu"));
    EXPECT_EQ(Text("GetCoin", "title"), "获得+200");
    std::vector<int> goldWhenSent;
    bool openWhenSent = false;
    // Captures the state at the moment of sending, which can't be seen once the page has closed.
    // The vector also counts: comparing it with one element fails if the event is sent twice or
    // not at all, and this holds for the unpaid cases too.
    engine::EventDispatcher::AddListener<>("GAME_MSG_GETCOIN", this, [&] {
        goldWhenSent.push_back(data().Gold());
        openWhenSent = IsOpen("GetCoin");
    });
    // Has to come before the tap, which is what sets the video going.
    sdk->SetOutcome(GetParam().outcome);
    Click("GetCoin", GetParam().button);
    FinishVideo();
    EXPECT_EQ(goldWhenSent, std::vector<int>{GetParam().goldAfter});
    EXPECT_TRUE(openWhenSent);
    EXPECT_FALSE(IsOpen("GetCoin"));
    EXPECT_EQ(data().Gold(), GetParam().goldAfter);
    EXPECT_EQ(Text("MainMenu", "coin_num.title"), std::to_string(GetParam().goldAfter));
    // 250 is the paid result, 50 + 200. In the other cases gold stays 50 and the reward line must
    // be absent.
    EXPECT_EQ(h.log().Contains("发放奖励"), GetParam().goldAfter == 250);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, GetCoinPage,
                         ::testing::Values(CoinCase{"paid", ads::ScriptedOutcome::Complete, "btn_get", 250},
                                           CoinCase{"skipped", ads::ScriptedOutcome::Skip, "btn_get", 50},
                                           CoinCase{"failed", ads::ScriptedOutcome::LoadError, "btn_get", 50},
                                           CoinCase{"quit", ads::ScriptedOutcome::Complete, "btn_quit", 50}),
                         [](const auto& info) { return std::string(info.param.name); });

// No questions shown gives "0%" rather than a division by zero. Two decimals are rounded, not cut:
// 2 of 3 is 66.666... and shows "66.67%". Whole results drop the decimals, as 17 of 20 gives
// "85%".
struct AccuracyCase {
    int right, shown;
    const char* text;
};

class RankAccuracy : public PageFixture, public ::testing::WithParamInterface<AccuracyCase> {};

TEST_P(RankAccuracy, ShowsTheShareOfRightAnswers) {
    data().SetMaxQuestionRightNum(GetParam().right);
    data().SetMaxQuestionNum(GetParam().shown);
    registry().OpenPage("Rank");
    EXPECT_EQ(Text("Rank", "accuracyRate.num"), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Counts, RankAccuracy,
                         ::testing::Values(AccuracyCase{0, 0, "0%"}, AccuracyCase{17, 20, "85%"},
                                           AccuracyCase{1, 3, "33.33%"}, AccuracyCase{2, 3, "66.67%"},
                                           AccuracyCase{20, 20, "100%"}));

TEST_F(PageFixture, RankShowsTheStatisticsAndOneRow) {
    data().SetCurScore(4);
    data().SetMaxScore(31);
    data().SetMaxQuestionNum(40);
    // The current run's count differs from the stored 40 on purpose: 6 must appear in the log
    // while the label shows 40.
    data().m_QuestionCount = 6;
    registry().OpenPage("Rank");
    EXPECT_TRUE(h.log().Contains("Rank Init"));
    EXPECT_TRUE(h.log().Contains("Rank Show"));
    EXPECT_TRUE(h.log().Contains("m_QuestionCount:6"));
    EXPECT_EQ(Text("Rank", "newScore.num"), "4");
    EXPECT_EQ(Text("Rank", "bestScore.num"), "31");
    EXPECT_EQ(Text("Rank", "questions_num.num"), "40");
    EXPECT_EQ(Text("Rank", "ranking.num"), "_");
    ui::List* list = At("Rank", "list_ranking")->AsList();
    ASSERT_EQ(list->numItems(), 1);
    auto* row = list->GetChildAt(0)->AsComponent();
    EXPECT_EQ(row->GetChild("name")->text(), "palyer536");
    // The single row repeats the best score, 31, and not the latest score, 4.
    EXPECT_EQ(row->GetChild("score")->text(), "31");
    list->ClickItem(0);
    EXPECT_TRUE(IsOpen("Rank"));
    Click("Rank", "btn_close");
    EXPECT_FALSE(IsOpen("Rank"));
    // The menu was not opened earlier in this test, so closing the ranking page must open it.
    EXPECT_TRUE(IsOpen("MainMenu"));
}

TEST_F(PageFixture, LoadingPageShowsItself) {
    registry().OpenPage("Loading");
    EXPECT_TRUE(h.log().Contains("loading Init"));
    EXPECT_TRUE(h.log().Contains("loading Show"));
    ASSERT_TRUE(IsOpen("Loading"));
    // The view has to fill the UI root, whatever size the root has.
    EXPECT_EQ(View("Loading")->width(), ui::UIRoot::inst().width());
    EXPECT_EQ(View("Loading")->height(), ui::UIRoot::inst().height());
    EXPECT_TRUE(View("Loading")->batching());
}

}  // namespace
