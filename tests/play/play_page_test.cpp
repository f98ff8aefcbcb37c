/*
 * Drives the two play pages from the outside: a fixture opens the main menu, clicks a start
 * button, and the tests then press buttons and keys, step frames and read back the page's texts,
 * the run data and the log. The judgement page asks whether an equation holds, the keypad page
 * asks for its result. Time moves only when a test steps the harness, so a check right after a
 * click sees what that click did by itself, and a check after a wait sees what the warning, the
 * countdown or a follow-up page did later. The run data is shared by the pages and the tests,
 * which often overwrite lives, gold or best scores to reach a case quickly.
 */
#include <gtest/gtest.h>

#include "pages/page_fixture.h"
#include "ui/progress_bar.h"

namespace {

using testing_support::PageFixture;

// Starts each test on the first question of a judgement run, reached through the menu as a player
// would. The equation is not fixed, so tests ask the helpers which button is right or wrong
// instead of naming one.
class JudgementRun : public PageFixture {
protected:
    // A failed ASSERT in SetUp makes googletest skip the test body, so no test goes on to use a
    // play page that did not open.
    void SetUp() override {
        registry().OpenPage("MainMenu");
        Click("MainMenu", "btn_start1");
        ASSERT_TRUE(IsOpen("GamePlay"));
        ASSERT_FALSE(IsOpen("MainMenu"));
    }
    play::GamePlay& play() { return page<play::GamePlay>("GamePlay"); }
    // Read from the question on screen at the moment of the call. For an equation that holds,
    // right is true and the wrong button is btn_error. Call it afresh for each click, because an
    // answer can replace the question.
    const char* WrongButton() { return play().question().right ? "btn_error" : "btn_right"; }
    const char* RightButton() { return play().question().right ? "btn_right" : "btn_error"; }
    // The warning after a miss lasts one second. Waiting 1.05 s gets past it, so callers see the
    // life taken and whatever page or question follows.
    void FailAndWait() {
        Click("GamePlay", WrongButton());
        h.StepSeconds(1.05);
    }
    // Sums the failure lines for either flag and for lives 3, 2 and 1. The line carries the lives
    // before the deduction: a miss on the last life is logged with GameLife:1 and still counts. A
    // failure logged with more than three lives would not be counted, so raise the range here if a
    // test starts with more.
    int Failures() { return h.log().Count("错误，扣生命True,GameLife:3") + h.log().Count("错误，扣生命False,GameLife:3") +
                            h.log().Count("错误，扣生命True,GameLife:2") + h.log().Count("错误，扣生命False,GameLife:2") +
                            h.log().Count("错误，扣生命True,GameLife:1") + h.log().Count("错误，扣生命False,GameLife:1"); }
};

TEST_F(JudgementRun, OpensWithAFreshRunAndAQuestionOnScreen) {
    EXPECT_TRUE(h.log().Contains("GamePlay Init"));
    EXPECT_TRUE(h.log().Contains("GamePlay Show"));
    EXPECT_TRUE(h.log().Contains("m_QuestionCount:1"));
    EXPECT_EQ(data().m_QuestionCount, 1);
    EXPECT_EQ(data().MaxQuestionNum(), 1);
    const auto& q = play().question();
    EXPECT_EQ(Text("GamePlay", "Equation.num1.title"), std::to_string(q.num1));
    EXPECT_EQ(Text("GamePlay", "Equation.num2.title"), std::to_string(q.num2));
    EXPECT_FALSE(Text("GamePlay", "Equation.num3.title").empty());
    // Question types start at 1 and the controller's pages at 0, so type 1 must select page 0.
    EXPECT_EQ(View("GamePlay")->GetChildByPath("Equation.symbol")->AsComponent()->GetController("symbol")->selectedIndex(),
              q.type - 1);
    EXPECT_TRUE(At("GamePlay", "tips")->visible());
    EXPECT_FALSE(At("GamePlay", "Error")->visible());
    EXPECT_DOUBLE_EQ(At("GamePlay", "life_bar")->AsProgressBar()->value(), 3);
    EXPECT_FLOAT_EQ(play().timeLeft(), 3.0f);
}

// No frame is stepped after the click, so score, gold, best count and the next question must all
// be updated within the click itself.
TEST_F(JudgementRun, RightJudgementScoresOnceAndBringsTheNextQuestion) {
    Click("GamePlay", RightButton());
    EXPECT_EQ(data().m_GameScore, 1);
    EXPECT_EQ(data().m_GameGold, 1);
    EXPECT_EQ(data().MaxQuestionRightNum(), 1);
    EXPECT_EQ(Text("GamePlay", "score.score_num"), "1");
    EXPECT_EQ(data().m_QuestionCount, 2);
    EXPECT_FALSE(At("GamePlay", "tips")->visible());
}

TEST_F(JudgementRun, KeysJudgeLikeTaps) {
    bool right = play().question().right;
    Key(right ? "Y" : "N");
    EXPECT_EQ(data().m_GameScore, 1);
    // The first key brought a new question, so the old flag no longer applies. The second key is
    // then the wrong one on purpose and must raise the warning at once.
    right = play().question().right;
    Key(right ? "N" : "Y");
    EXPECT_TRUE(At("GamePlay", "Error")->visible());
    EXPECT_NE(Text("GamePlay", "tips").find("Y"), std::string::npos) << "the keys are named on the page";
}

// Walks one run through its whole life: three misses, a revive paid for with a video, one right
// answer, and a last miss with no revive left. Each part relies on the state left by the part
// before it.
TEST_F(JudgementRun, FailuresReviveAndSettlement) {
    FailAndWait();
    EXPECT_EQ(data().m_GameLife, 2);
    FailAndWait();
    EXPECT_EQ(data().m_GameLife, 1);
    EXPECT_FALSE(IsOpen("Revive"));
    FailAndWait();
    ASSERT_TRUE(IsOpen("Revive"));
    // This counts the revives left, and the offer itself has already used it up. The miss at the
    // end of this test therefore goes straight to the settlement.
    EXPECT_EQ(data().m_GameReviveTimes, 0);
    EXPECT_TRUE(play().waitingRevive());
    // A copy, not a reference, so that the question shown after the revive is compared with the
    // old values and not with itself.
    game::QuestionData before = play().question();
    float frozen = play().timeLeft();
    h.Step(10);
    EXPECT_EQ(play().timeLeft(), frozen) << "the countdown waits for the revive page";

    Click("Revive", "btn_revive");
    FinishVideo();
    EXPECT_FALSE(IsOpen("Revive"));
    EXPECT_TRUE(h.log().Contains("发放奖励"));
    EXPECT_EQ(data().m_GameLife, 1);
    const auto& q = play().question();
    // A revive gives the same question back for another try, with done cleared so that it can be
    // answered.
    EXPECT_EQ(std::tie(q.num1, q.num2, q.type, q.result), std::tie(before.num1, before.num2, before.type, before.result));
    EXPECT_FALSE(q.done);
    // The countdown is back to three seconds. The margin of 0.1 allows for a few ticks that pass
    // while the video finishes.
    EXPECT_GT(play().timeLeft(), 2.9f);

    // With the best at 0, the single point scored next must raise it to 1, which shows that the
    // settlement records the best score.
    data().SetMaxScore(0);
    Click("GamePlay", RightButton());
    FailAndWait();
    EXPECT_TRUE(IsOpen("Settlement"));
    EXPECT_FALSE(IsOpen("GamePlay"));
    EXPECT_EQ(data().CurScore(), 1);
    EXPECT_EQ(data().MaxScore(), 1);
    EXPECT_EQ(Text("Settlement", "Settlement_scores.score_num"), "1");
}

// Five frames of 1/60 s make 0.083 s, just short of the 0.1 s delay, and two more make 0.117 s,
// just past it. The test stays off the sixth frame, which falls on 0.1 s itself, where rounding
// could decide.
TEST_F(JudgementRun, DecliningTheReviveSettles0_1SecondsAfterTheAnswer) {
    for (int i = 0; i < 3; ++i) FailAndWait();
    ASSERT_TRUE(IsOpen("Revive"));
    // The run scored nothing, so a best of 5 must survive. A settlement that wrote the score
    // without comparing would lower it to 0.
    data().SetMaxScore(5);
    Click("Revive", "btn_quit");
    EXPECT_FALSE(IsOpen("Revive"));
    EXPECT_EQ(data().MaxScore(), 5);
    h.Step(5);  // 0.083 s
    EXPECT_FALSE(IsOpen("Settlement"));
    h.Step(2);
    EXPECT_TRUE(IsOpen("Settlement"));
    EXPECT_FALSE(IsOpen("GamePlay"));
}

TEST_F(JudgementRun, SkippedReviveVideoEndsTheRun) {
    // Set before the video is asked for, so that this video ends as skipped. No reward follows,
    // and the run ends as if the revive had been declined.
    sdk->SetOutcome(ads::ScriptedOutcome::Skip);
    for (int i = 0; i < 3; ++i) FailAndWait();
    Click("Revive", "btn_revive");
    FinishVideo();
    EXPECT_FALSE(IsOpen("Revive"));
    // Longer than the 0.1 s between leaving the revive page and the settlement.
    h.StepSeconds(0.2);
    EXPECT_TRUE(IsOpen("Settlement"));
}

// One row for each side of the skip price: the gold held before the click, whether the coin page
// opens instead of a skip, and the gold left afterwards.
struct SkipCase {
    int gold;
    bool opensCoinPage;
    int goldAfter;
};

class JudgementSkip : public JudgementRun, public ::testing::WithParamInterface<SkipCase> {};

// The flag opensCoinPage decides almost every expectation. Either the coin page opens, the
// countdown freezes and nothing is charged, or 150 is charged and the next question comes. No life
// is lost in either case.
TEST_P(JudgementSkip, CostsOneHundredFiftyOrAsksForCoins) {
    data().SetGold(GetParam().gold);
    Click("GamePlay", "btn_skip");
    EXPECT_EQ(IsOpen("GetCoin"), GetParam().opensCoinPage);
    EXPECT_EQ(play().paused(), GetParam().opensCoinPage);
    EXPECT_EQ(h.log().Contains("gold is not enough"), GetParam().opensCoinPage);
    EXPECT_EQ(data().Gold(), GetParam().goldAfter);
    EXPECT_EQ(data().m_QuestionCount, GetParam().opensCoinPage ? 1 : 2);
    EXPECT_EQ(data().m_GameLife, 3);
    if (!GetParam().opensCoinPage) {
        EXPECT_EQ(Text("GamePlay", "coin_num.title"), "0");
    }
    float t = play().timeLeft();
    h.Step(10);
    // Compares two truths: the time must be unchanged when the coin page is open and must have
    // changed when it is not, so both rows really test the countdown.
    EXPECT_EQ(play().timeLeft() == t, GetParam().opensCoinPage) << "the countdown freezes while coins are asked for";
}

// 149 is one coin short and stays 149, while 150 is exactly enough and leaves 0. Together they pin
// the comparison as "at least 150".
INSTANTIATE_TEST_SUITE_P(Gold, JudgementSkip, ::testing::Values(SkipCase{149, true, 149}, SkipCase{150, false, 0}));

// The video adds 200 to the 20 coins held. Had the skip been retried on return, 150 would be gone,
// leaving 70, and the question count would be 2.
TEST_F(JudgementRun, CoinPageOverThePlayPageResumesItWhenItCloses) {
    data().SetGold(20);
    Click("GamePlay", "btn_skip");
    Click("GetCoin", "btn_get");
    FinishVideo();
    EXPECT_FALSE(IsOpen("GetCoin"));
    EXPECT_FALSE(play().paused());
    EXPECT_EQ(data().Gold(), 220);
    EXPECT_EQ(Text("GamePlay", "coin_num.title"), "220");
    EXPECT_EQ(data().m_QuestionCount, 1) << "the skip is not retried";
}

// While a failure is pending, skip does nothing and charges nothing, whatever it would have
// led to; the failure then takes its course and no end page is stacked or left behind.
struct WarningSkipCase {
    const char* name;
    // Lives before the miss. With 1, the pending failure is the one that ends in the revive page.
    int lives;
    // Gold before the miss, on either side of the skip price of 150: 300 could pay for a skip, and
    // 100 would normally open the coin page.
    int gold;
    const char* pageAfter;  // on top once the warning is over
};

class SkipDuringTheWarning : public JudgementRun, public ::testing::WithParamInterface<WarningSkipCase> {};

// The wrong answer, the skip and the badge click come without a frame between them, so both later
// clicks fall inside the warning. Gold and question count are checked before time moves on, since
// the failure itself may bring the next question.
TEST_P(SkipDuringTheWarning, DoesNothing) {
    data().m_GameLife = GetParam().lives;
    data().SetGold(GetParam().gold);
    Click("GamePlay", WrongButton());
    Click("GamePlay", "btn_skip");
    Click("GamePlay", "coin_num");
    EXPECT_EQ(data().Gold(), GetParam().gold);
    EXPECT_EQ(data().m_QuestionCount, 1);
    EXPECT_FALSE(IsOpen("GetCoin"));
    h.StepSeconds(1.05);
    EXPECT_EQ(Failures(), 1);
    // The root's last child is the page drawn on top.
    EXPECT_EQ(ui::UIRoot::inst().children().back()->name(), GetParam().pageAfter);
    // Looking at the top page alone would miss a second page lying beneath it, so all of the
    // root's children are counted: none may be an end page while the run goes on, and exactly one
    // after the last life.
    int endPages = 0;
    for (const auto& child : ui::UIRoot::inst().children())
        endPages += child->name() == "Revive" || child->name() == "Settlement" || child->name() == "GetCoin";
    EXPECT_EQ(endPages, std::string(GetParam().pageAfter) == "GamePlay" ? 0 : 1);
}

// The last argument names each case in the test report. Googletest accepts only letters, digits
// and underscores there, and the names must differ.
INSTANTIATE_TEST_SUITE_P(Cases, SkipDuringTheWarning,
                         ::testing::Values(WarningSkipCase{"LivesLeft", 3, 300, "GamePlay"},
                                           WarningSkipCase{"LastLife", 1, 300, "Revive"},
                                           WarningSkipCase{"TooFewCoins", 3, 100, "GamePlay"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(JudgementRun, CoinBadgeOpensTheCoinPageAndFreezesTheCountdown) {
    Click("GamePlay", "coin_num");
    ASSERT_TRUE(IsOpen("GetCoin"));
    float t = play().timeLeft();
    // Thirty ticks would take about 0.3 s off a running countdown, so an unchanged value means
    // that it is frozen. After the page is quit, three ticks are enough to see it move again.
    h.Step(30);
    EXPECT_EQ(play().timeLeft(), t);
    Click("GetCoin", "btn_quit");
    h.Step(3);
    EXPECT_LT(play().timeLeft(), t);
}

TEST_F(JudgementRun, RightAnswerPopsTheMarkUnderTheScoreForAMoment) {
    ui::UIObject* mark = At("GamePlay", "right_answer");
    ASSERT_NE(mark, nullptr);
    EXPECT_FALSE(mark->visible());
    Click("GamePlay", RightButton());
    h.Step();
    EXPECT_TRUE(mark->visible());
    // The mark is gone after a second, but these sixty or so ticks cost the new question only
    // about 0.6 of its three seconds. It is still open for the wrong answer that follows.
    h.StepSeconds(1.0);
    EXPECT_FALSE(mark->visible());
    Click("GamePlay", WrongButton());
    h.Step();
    EXPECT_FALSE(mark->visible()) << "only a right answer shows it";
}

// The countdown goes by ticks, about 0.01 s for each one, and not by the length of the frame. This
// pins the exact tick on which three seconds run out; tests that wait for a time out step 302 for
// that reason.
TEST_F(JudgementRun, UnansweredQuestionFailsOnThe302ndTick) {
    h.Step(301);
    EXPECT_FALSE(h.log().Contains("PlayProgress"));
    h.Step(1);
    EXPECT_TRUE(h.log().Contains("PlayProgress"));
    EXPECT_TRUE(At("GamePlay", "Error")->visible());
}

// One question costs one life at most.
TEST_F(JudgementRun, WrongTapStopsTheCountdownSoItCannotFailTheQuestionAgain) {
    // Twelve ticks short of the time out. The 1.1 s that follow are about 66 ticks, so a countdown
    // still running behind the warning would fail the question a second time.
    h.Step(290);
    Click("GamePlay", WrongButton());
    h.StepSeconds(1.1);
    EXPECT_EQ(data().m_GameLife, 2);
    EXPECT_EQ(Failures(), 1);
    EXPECT_FALSE(h.log().Contains("PlayProgress"));
    EXPECT_EQ(data().m_QuestionCount, 2);
}

TEST_F(JudgementRun, TimeOutClosesTheQuestionSoATapDuringTheWarningScoresNothing) {
    // The time out raises the warning on this very tick. The right button is then pressed while it
    // shows, and must neither score nor cancel the lost life.
    h.Step(302);
    ASSERT_TRUE(h.log().Contains("PlayProgress"));
    Click("GamePlay", RightButton());
    EXPECT_EQ(data().m_GameScore, 0);
    h.StepSeconds(1.1);
    EXPECT_EQ(data().m_GameLife, 2);
    EXPECT_EQ(Failures(), 1);
    EXPECT_EQ(data().m_QuestionCount, 2);
}

// The same start for the keypad page. Answers are typed digit by digit and count only once they
// are affirmed.
class KeypadRun : public PageFixture {
protected:
    void SetUp() override {
        registry().OpenPage("MainMenu");
        Click("MainMenu", "btn_start2");
        ASSERT_TRUE(IsOpen("GamePlay2"));
    }
    play::GamePlay2& play() { return page<play::GamePlay2>("GamePlay2"); }
    std::string Entry() { return Text("GamePlay2", "Equation.num3.title"); }
    // One click for each character, so "15" presses btn_1 and then btn_5. Only digits have such a
    // button.
    void Type(const std::string& digits) {
        for (char c : digits) Click("GamePlay2", std::string("btn_") + c);
    }
    // Skips (paid for) until the question's result is the wanted one.
    void SkipUntilResult(int wanted) {
        // Gold is set to exactly the price each round, so the skip is paid and 0 is left. Tests
        // that care about gold must set it afterwards. The limit of 500 keeps the loop from
        // running forever if the wanted result does not turn up.
        for (int i = 0; i < 500 && play().question().result != static_cast<float>(wanted); ++i) {
            data().SetGold(150);
            Click("GamePlay2", "btn_skip");
        }
        // A failed ASSERT returns from this helper only, and the calling test goes on.
        ASSERT_EQ(play().question().result, static_cast<float>(wanted));
    }
    // One right answer, then a wrong one on the last life.
    void ScoreOnceThenFailLastLife() {
        data().m_GameLife = 1;
        SkipUntilResult(7);
        // The right answer empties the entry, so the 99 typed next stands alone. With one life
        // left, that miss ends the run or brings the revive page, depending on the revives left.
        Type("7");
        Click("GamePlay2", "btn_affirm");
        Type("99");
        Click("GamePlay2", "btn_affirm");
        h.StepSeconds(1.05);
    }
};

TEST_F(KeypadRun, OpensWithAnEmptyEntryAndTheKeypadPageLines) {
    EXPECT_TRUE(h.log().Contains("GamePlay Init"));
    EXPECT_TRUE(h.log().Contains("GamePlay2 Show"));
    EXPECT_TRUE(h.log().Contains("m_questionData:True"));
    EXPECT_EQ(Entry(), "");
    EXPECT_EQ(data().m_QuestionCount, 1) << "counted after the question was made";
    EXPECT_FLOAT_EQ(play().timeLeft(), 5.0f);
    EXPECT_TRUE(play().question().right);
}

// "12" loses its last digit to become "1", and the 5 makes it "15": deletion works from the end,
// one digit at a time.
TEST_F(KeypadRun, TypingAndDeleting) {
    Type("12");
    Click("GamePlay2", "btn_delete");
    Type("5");
    EXPECT_EQ(Entry(), "15");
    EXPECT_TRUE(h.log().Contains("context.data:1"));
    EXPECT_TRUE(h.log().Contains("onDeleteClick"));
    EXPECT_FALSE(At("GamePlay2", "tips")->visible());
}

TEST_F(KeypadRun, KeysTypeDeleteAndAffirmThroughTheKeypad) {
    SkipUntilResult(15);
    Key("1");
    Key("2");
    Key("Backspace");
    Key("5");
    EXPECT_EQ(Entry(), "15");
    Key("Return");
    EXPECT_EQ(data().m_GameScore, 1);
    // The line shows the number read from the entry and then the result it is compared with.
    EXPECT_TRUE(h.log().Contains("onAffirmClick:15:r=15"));
}

TEST_F(KeypadRun, LeadingZeroIsReadAsANumber) {
    SkipUntilResult(7);
    Type("07");
    Click("GamePlay2", "btn_affirm");
    // The log shows 7 and not 07, so the entry is compared as a number and a leading zero does no
    // harm.
    EXPECT_TRUE(h.log().Contains("onAffirmClick:7:r=7"));
    EXPECT_EQ(data().m_GameScore, 1);
    EXPECT_TRUE(h.log().Contains("加金币，加分数True"));
    EXPECT_EQ(Entry(), "") << "the next question starts empty";
}

TEST_F(KeypadRun, WrongNumberCostsALife) {
    SkipUntilResult(7);
    Type("8");
    Click("GamePlay2", "btn_affirm");
    EXPECT_TRUE(At("GamePlay2", "Error")->visible());
    h.StepSeconds(1.05);
    EXPECT_EQ(data().m_GameLife, 2);
}

// An empty entry is neither right nor wrong. The wait of 1.1 s outlasts a warning, so a life taken
// late would show, and the lower time proves that the countdown kept running.
TEST_F(KeypadRun, EmptyAffirmDoesNothing) {
    h.Step(3);
    float t = play().timeLeft();
    Click("GamePlay2", "btn_affirm");
    EXPECT_FALSE(h.log().ContainsPrefix("onAffirmClick:"));
    EXPECT_FALSE(play().question().done);
    h.StepSeconds(1.1);
    EXPECT_EQ(data().m_GameLife, 3);
    EXPECT_LT(play().timeLeft(), t);
}

// Eleven digits are typed and the first nine stay; later ones are dropped and push nothing out.
// Only the start of the log line is checked, because the result after it differs from question to
// question.
TEST_F(KeypadRun, EntryStopsAtNineDigits) {
    Type("12345678901");
    EXPECT_EQ(Entry(), "123456789");
    Click("GamePlay2", "btn_affirm");
    EXPECT_TRUE(h.log().ContainsPrefix("onAffirmClick:123456789:r="));
}

// 500 ticks of 0.01 s use up the five seconds, with rounding leaving the bar at zero or a hair
// below. An empty bar is not yet a failure: that comes with the next tick.
TEST_F(KeypadRun, CountdownBarReachesZeroAfter500TicksAndFailsOnThe501st) {
    h.Step(500);
    EXPECT_LE(At("GamePlay2", "CountDown")->AsProgressBar()->value(), 0.0);
    EXPECT_GT(At("GamePlay2", "CountDown")->AsProgressBar()->value(), -0.01);
    EXPECT_FALSE(h.log().Contains("PlayProgress"));
    h.Step(1);
    EXPECT_TRUE(h.log().Contains("PlayProgress"));
}

TEST_F(KeypadRun, RunEndRaisesTheKeypadBestOnly) {
    data().SetMaxScore(0);
    data().SetMaxScore2(0);
    // Without a revive left, the miss on the last life opens the settlement directly.
    data().m_GameReviveTimes = 0;
    ScoreOnceThenFailLastLife();
    EXPECT_TRUE(IsOpen("Settlement"));
    EXPECT_FALSE(IsOpen("GamePlay2"));
    EXPECT_EQ(data().MaxScore2(), 1);
    EXPECT_EQ(data().MaxScore(), 0);
}

// Here the settlement is reached through the declined revive instead. That path too must credit
// the score of 1 to the keypad's best and leave the other at 0.
TEST_F(KeypadRun, QuittingOnTheRevivePageLeavesTheJudgementBestAlone) {
    data().SetMaxScore(0);
    ScoreOnceThenFailLastLife();
    ASSERT_TRUE(IsOpen("Revive"));
    Click("Revive", "btn_quit");
    h.StepSeconds(0.2);
    EXPECT_TRUE(IsOpen("Settlement"));
    EXPECT_EQ(data().CurScore(), 1);
    EXPECT_EQ(data().MaxScore(), 0);
    EXPECT_EQ(data().MaxScore2(), 1);
}

TEST_F(KeypadRun, ReviveRestartsTheFullFiveSecondsAndKeepsTheEntry) {
    data().m_GameLife = 1;
    SkipUntilResult(7);
    Type("9");
    Click("GamePlay2", "btn_affirm");
    h.StepSeconds(1.05);
    ASSERT_TRUE(IsOpen("Revive"));
    Click("Revive", "btn_revive");
    FinishVideo();
    EXPECT_GT(play().timeLeft(), 4.95f) << "the full five seconds again";
    // The revive keeps the wrong 9, so the player has to delete it before typing 7. The question
    // is unchanged, which is why 7 then scores.
    EXPECT_EQ(Entry(), "9");
    Click("GamePlay2", "btn_delete");
    Type("7");
    Click("GamePlay2", "btn_affirm");
    EXPECT_EQ(data().m_GameScore, 1);
}

// Opened before the game scene exists, the page waits for the manager instead of failing.
class PlayWithoutManager : public PageFixture {};

TEST_F(PlayWithoutManager, FirstQuestionAppearsOnceTheManagerExists) {
    // Destroyed at once and not at the end of the frame, so that no manager exists when the page
    // opens.
    engine::GameObject::DestroyImmediate(play::GameMgr::Instance()->gameObject());
    ASSERT_EQ(play::GameMgr::Instance(), nullptr);
    registry().OpenPage("GamePlay");
    h.Step(5);
    EXPECT_TRUE(h.log().ContainsPrefix("GamePlay: the game scene is not ready"));
    EXPECT_EQ(data().m_QuestionCount, 0);
    // With no question there is nothing to judge: the tap must neither score nor cost a life.
    Click("GamePlay", "btn_right");
    EXPECT_EQ(data().m_GameScore, 0);
    EXPECT_EQ(data().m_GameLife, 3);
    data().SetGold(300);
    Click("GamePlay", "btn_skip");
    EXPECT_EQ(data().Gold(), 300) << "nothing on screen to skip";
    // The page is already open and is not opened again. It has to notice the new manager by itself
    // within the next two frames.
    engine::GameObject::Create("GameMgr")->AddComponent<play::GameMgr>();
    h.Step(2);
    EXPECT_EQ(data().m_QuestionCount, 1);
    EXPECT_FALSE(page<play::GamePlay>("GamePlay").question().done);
}

}  // namespace
