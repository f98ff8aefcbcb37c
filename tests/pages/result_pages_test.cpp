/*
 * Checks how a run ends: the settlement page pays out the run's gold, and the revive page gives
 * back a life or stores the scores. Each fixture opens its page in SetUp with known numbers, and
 * the tests then tap, let the scripted video finish and compare gold, scores and open pages. The
 * main rule under test is that money and events come exactly once for each decision, also when the
 * player leaves while a video is loading. Stored gold changes at once, while the label on the
 * settlement page catches up coin by coin.
 */
#include <gtest/gtest.h>

#include "pages/page_fixture.h"
#include "ui/controller.h"
#include "ui/timers.h"

namespace {

using testing_support::PageFixture;

class SettlementPage : public PageFixture {
protected:
    // At 0.01 s a frame, one coin every 50 ms takes five frames, which the count-up test measures.
    SettlementPage() : PageFixture(0.01) {}
    void SetUp() override {
        data().SetGold(100);
        data().m_GameGold = 30;
        data().m_GameScore = 12;
        registry().OpenPage("Settlement");
    }
    std::string Gold() { return Text("Settlement", "coin_num.title"); }
};

TEST_F(SettlementPage, ShowsTheRunAndTheTotalBeforePayment) {
    EXPECT_TRUE(h.log().Contains("Settlement Init"));
    EXPECT_TRUE(h.log().Contains("Settlement Show"));
    EXPECT_EQ(Gold(), "100");
    EXPECT_EQ(Text("Settlement", "coins.title"), "30");
    EXPECT_EQ(Text("Settlement", "Settlement_scores.score_num"), "12");
}

TEST_F(SettlementPage, ContinuePaysTheRunGoldOnce) {
    Click("Settlement", "btn_continue");
    // 100 stored plus 30 from the run.
    EXPECT_EQ(data().Gold(), 130);
    EXPECT_FALSE(IsOpen("Settlement"));
    EXPECT_TRUE(IsOpen("MainMenu"));
    EXPECT_EQ(Text("MainMenu", "coin_num.title"), "130");
}

TEST_F(SettlementPage, CompletedDoubleVideoPaysTwiceAndCountsUpOneCoinPer50ms) {
    Click("Settlement", "btn_claim");
    FinishVideo();
    // 100 + 2 * 30. The full amount is stored before the label has counted up to it.
    EXPECT_EQ(data().Gold(), 160);
    EXPECT_EQ(Text("Settlement", "coins.title"), "60");
    EXPECT_TRUE(IsOpen("Settlement"));

    std::vector<int> shown;
    std::vector<int> framesBetween;
    int frames = 0;
    ASSERT_TRUE(h.RunUntil(
        [&] {
            int value = std::stoi(Gold());
            // Records each new label value and how many checks the previous one lasted. If 101 is
            // seen on five checks in a row and then 102 appears, 5 is pushed and the counter
            // starts over. The first value has no predecessor, so nothing is pushed for it.
            if (shown.empty() || value != shown.back()) {
                if (!shown.empty()) framesBetween.push_back(frames);
                shown.push_back(value);
                frames = 0;
            }
            ++frames;
            return value == 160;
        },
        1000));
    ASSERT_GE(shown.size(), 2u);
    for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_EQ(shown[i], shown[i - 1] + 1);
    EXPECT_EQ(shown.back(), 160);
    // The video's last frames may already have let one coin through, so the first value seen can
    // be 100 or 101.
    EXPECT_LE(shown.front(), 101);
    for (int f : framesBetween) {
        EXPECT_GE(f, 4);  // 0.05 s at 0.01 s a frame
        EXPECT_LE(f, 6);
    }
    // Another 0.2 s, time enough for four more coins, shows that the count stops at the total.
    h.Step(20);
    EXPECT_EQ(Gold(), "160");
    Click("Settlement", "btn_continue");
    // Still 160, not 190: once a double video has paid, continue adds nothing.
    EXPECT_EQ(data().Gold(), 160);
    EXPECT_TRUE(IsOpen("MainMenu"));
}

TEST_F(SettlementPage, EachCompletedDoubleVideoPaysTwiceTheRunGoldAgain) {
    Click("Settlement", "btn_claim");
    FinishVideo();
    ASSERT_EQ(data().Gold(), 160);
    Click("Settlement", "btn_claim");  // the button stays and asks for another video
    FinishVideo();
    // 160 + 2 * 30: the second video pays the doubled run gold again, on top of the first.
    EXPECT_EQ(data().Gold(), 220);
    EXPECT_EQ(sdk->requests().size(), 2u);
    Click("Settlement", "btn_continue");
    EXPECT_EQ(data().Gold(), 220);
}

// The player leaves with continue while the double video is still loading: the page has
// closed, so whatever the video does later it is not shown and pays nothing more.
class SettlementLeftWhileLoading : public SettlementPage,
                                   public ::testing::WithParamInterface<ads::ScriptedOutcome> {};

TEST_P(SettlementLeftWhileLoading, ContinuePaysOnceAndTheMenuOpensOnce) {
    sdk->SetOutcome(GetParam());
    Click("Settlement", "btn_claim");
    Click("Settlement", "btn_continue");
    FinishVideo();
    h.Step(5);
    EXPECT_EQ(data().Gold(), 130);
    EXPECT_EQ(h.log().Count("MainMenu Show"), 1);
    int menus = 0;
    // The comparison adds 1 for each matching child. Counting is needed because IsOpen would also
    // be true with two menus stacked on each other.
    for (const auto& child : ui::UIRoot::inst().children()) menus += child->name() == "MainMenu";
    EXPECT_EQ(menus, 1);
    EXPECT_FALSE(h.log().Contains("rewardVideoAd show  on main thread: True"));
    EXPECT_FALSE(h.world().paused());
}

INSTANTIATE_TEST_SUITE_P(Outcomes, SettlementLeftWhileLoading,
                         ::testing::Values(ads::ScriptedOutcome::Complete, ads::ScriptedOutcome::Skip,
                                           ads::ScriptedOutcome::LoadError));

TEST_F(SettlementPage, SkippedDoubleVideoPaysOnceAndReturns) {
    sdk->SetOutcome(ads::ScriptedOutcome::Skip);
    Click("Settlement", "btn_claim");
    FinishVideo();
    // A skipped video pays the plain 30 and leaves the page without a tap on continue.
    EXPECT_EQ(data().Gold(), 130);
    EXPECT_FALSE(IsOpen("Settlement"));
    EXPECT_TRUE(IsOpen("MainMenu"));
}

// The run's gold is paid once even when the double request is refused.
TEST_F(SettlementPage, RefusedDoubleRequestStillLetsContinuePay) {
    // Keeps the ad manager busy, so the claim tap below is turned down. That refusal must not mark
    // the run's gold as paid.
    ads->ShowRewardAd([] {});  // another video is in progress
    Click("Settlement", "btn_claim");
    Click("Settlement", "btn_continue");
    EXPECT_EQ(data().Gold(), 130);
}

TEST_F(SettlementPage, ContinueDuringTheCountUpKeepsTheFullAmountAndTheNextVisitStartsClean) {
    Click("Settlement", "btn_claim");
    FinishVideo();
    // 20 frames are 0.2 s, about four of the 60 coins, so continue arrives in the middle of the
    // count.
    h.Step(20);
    Click("Settlement", "btn_continue");
    EXPECT_EQ(data().Gold(), 160);
    // 400 is far from 160, so a leftover count would be visible. The 30 frames after reopening
    // leave room for about six coins.
    data().SetGold(400);
    data().m_GameGold = 0;
    registry().ClosePage("MainMenu");
    registry().OpenPage("Settlement");
    h.Step(30);
    EXPECT_EQ(Gold(), "400") << "no count-up carried over from the last visit";
    EXPECT_FALSE(page<pages::Settlement>("Settlement").countingUp());
}

TEST_F(SettlementPage, CountUpTimerRunsOnlyWhileOpen) {
    // Read with the page already open from SetUp. Leaving must lower the count by exactly one, so
    // the page removes its timer and the menu that opens adds none.
    int before = ui::Timers::inst().count();
    Click("Settlement", "btn_continue");
    EXPECT_EQ(ui::Timers::inst().count(), before - 1);
}

class RevivePage : public PageFixture {
protected:
    void SetUp() override {
        // Added before the page opens. It keeps each value sent and whether the page was still
        // open then, so tests can check both the number of events and their order against closing.
        engine::EventDispatcher::AddListener<bool>("GAME_MSG_REVIVE", this, [this](bool revived) {
            sent.push_back(revived);
            openWhenSent = IsOpen("Revive");
        });
        data().m_GameLife = 0;
        data().m_GameScore = 9;
        registry().OpenPage("Revive");
    }
    std::vector<bool> sent;
    bool openWhenSent = false;
};

TEST_F(RevivePage, CompletedVideoGivesExactlyOneLife) {
    EXPECT_TRUE(h.log().Contains("Revive Init"));
    EXPECT_TRUE(h.log().Contains("Revive Show"));
    // Set below the run's score of 9. Giving up would raise it to 9, so a 3 at the end shows that
    // reviving stores no scores.
    data().SetMaxScore(3);
    Click("Revive", "btn_revive");
    Click("Revive", "btn_revive");  // a second tap while loading starts nothing
    FinishVideo();
    EXPECT_EQ(sent, std::vector<bool>{true});
    EXPECT_EQ(data().m_GameLife, 1);
    EXPECT_FALSE(IsOpen("Revive"));
    EXPECT_EQ(data().CurScore(), 0);
    EXPECT_EQ(data().MaxScore(), 3);
    // Two taps, one request: the second tap didn't reach the SDK.
    EXPECT_EQ(sdk->requests().size(), 1u);
}

// Quitting and skipping the video must end alike, so both run through the same checks.
struct GiveUpCase {
    const char* name;
    bool viaVideo;
};

class ReviveGiveUp : public RevivePage, public ::testing::WithParamInterface<GiveUpCase> {};

TEST_P(ReviveGiveUp, SendsFalseFirstThenStoresTheScoresAndCloses) {
    data().SetMaxScore(3);
    if (GetParam().viaVideo) {
        sdk->SetOutcome(ads::ScriptedOutcome::Skip);
        Click("Revive", "btn_revive");
        FinishVideo();
    } else {
        Click("Revive", "btn_quit");
    }
    EXPECT_EQ(sent, std::vector<bool>{false});
    // The event goes out while the page is still open; closing first would turn this false.
    EXPECT_TRUE(openWhenSent);
    EXPECT_FALSE(IsOpen("Revive"));
    // Both scores become 9: it is the run's score and it beats the old best of 3.
    EXPECT_EQ(data().CurScore(), 9);
    EXPECT_EQ(data().MaxScore(), 9);
    EXPECT_EQ(data().m_GameLife, 0);
}

TEST_F(RevivePage, QuitWhileTheVideoLoadsNeverPlaysIt) {
    Click("Revive", "btn_revive");
    Click("Revive", "btn_quit");
    FinishVideo();
    h.Step(5);
    // One event in total: the video that was loading when the player quit adds no second one,
    // neither true nor false.
    EXPECT_EQ(sent, std::vector<bool>{false});
    EXPECT_EQ(data().m_GameLife, 0);
    EXPECT_FALSE(h.log().Contains("rewardVideoAd show  on main thread: True"));
    EXPECT_FALSE(h.log().Contains("发放奖励"));
}

INSTANTIATE_TEST_SUITE_P(Ways, ReviveGiveUp, ::testing::Values(GiveUpCase{"quit", false}, GiveUpCase{"skipped", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
