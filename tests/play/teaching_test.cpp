// What a run teaches and lets the player do besides answering: the right answer after a miss,
// the chime of a right answer, and the pause veil.
#include <gtest/gtest.h>

#include "engine/audio.h"
#include "engine/texts.h"
#include "pages/page_fixture.h"

namespace {

using testing_support::PageFixture;

// "a + b = c" worked out here, not by the game.
std::string Worked(const game::QuestionData& q) {
    // Types run from 1 to 4, so type - 1 picks the entry: 12 and 3 with type 4 give "12 ÷ 3 = 4".
    const char* symbols[] = {"+", "−", "×", "÷"};
    // All four results are computed whatever the type is, so the check for zero is needed even
    // when the question is no division: 6 × 0 would otherwise divide by zero here.
    int results[] = {q.num1 + q.num2, q.num1 - q.num2, q.num1 * q.num2, q.num2 ? q.num1 / q.num2 : 0};
    return std::to_string(q.num1) + " " + symbols[q.type - 1] + " " + std::to_string(q.num2) + " = " +
           std::to_string(results[q.type - 1]);
}

// One way to play: the case name in the test report, the menu button that starts it and the page
// it opens.
struct Mode {
    const char* name;
    const char* button;  // on the menu
    const char* page;
};

// Runs every test below once for each mode. The helpers hide the difference between tapping a
// judgement and typing a number, so a test can speak of right and wrong answers only.
class Run : public PageFixture, public ::testing::WithParamInterface<Mode> {
protected:
    void SetUp() override {
        registry().OpenPage("MainMenu");
        Click("MainMenu", GetParam().button);
        ASSERT_TRUE(IsOpen(GetParam().page));
    }
    const char* page() { return GetParam().page; }
    // Both pages are reached through their common base. The result is dereferenced unchecked, so
    // call this only while the page is open.
    play::PlayPage& play() { return *dynamic_cast<play::PlayPage*>(registry().GetPage(page())); }
    bool judgement() { return std::string(page()) == "GamePlay"; }
    void AnswerWrongly() {
        if (judgement()) {
            Click(page(), play().question().right ? "btn_error" : "btn_right");
        } else {
            // One more than the result is wrong for certain: 9 becomes 10, typed as btn_1 and
            // btn_0.
            int wrong = static_cast<int>(play().question().result) + 1;
            for (char c : std::to_string(wrong)) Click(page(), std::string("btn_") + c);
            Click(page(), "btn_affirm");
        }
    }
    void AnswerRightly() {
        if (judgement()) {
            Click(page(), play().question().right ? "btn_right" : "btn_error");
        } else {
            for (char c : helpers_digits(play().question().result)) Click(page(), std::string("btn_") + c);
            Click(page(), "btn_affirm");
        }
    }
    // Goes through int because a float would print as "7.000000", and the keypad has no button for
    // the point.
    static std::string helpers_digits(float result) { return std::to_string(static_cast<int>(result)); }
    // The cast is not checked: it holds only while the current backend is a SilentAudio, which
    // records clips.
    engine::SilentAudio& heard() { return static_cast<engine::SilentAudio&>(engine::AudioBackend::Current()); }
    // Counts over the whole record, so tests compare running totals and not the sounds of the last
    // step.
    int Played(const std::string& clip) {
        int n = 0;
        for (const auto& p : heard().played()) n += p.clip == clip;
        return n;
    }
};

TEST_P(Run, AMissShowsTheRightAnswerForTheLengthOfTheWarning) {
    // A keypad result can be negative, which no key types: skip to a question that is not.
    while (!judgement() && play().question().result < 0) {
        data().SetGold(150);
        Click(page(), "btn_skip");
    }
    struct Miss {
        const char* how;
        std::function<void()> act;
    };
    int seconds = judgement() ? 3 : 5;
    // The order matters. Only the first question was chosen to have a result that can be typed;
    // the second miss is a time out, which types nothing, so its question may have any result. The
    // limit of 310 or 510 ticks lies just past the tick on which each mode fails.
    for (const Miss& miss : {Miss{"wrong answer", [&] { AnswerWrongly(); }},
                             Miss{"time out", [&] { h.RunUntil([&] { return At(page(), "Error")->visible(); }, seconds * 100 + 10); }}}) {
        SCOPED_TRACE(miss.how);
        // Worked out before the miss, because the question is replaced once the warning is over.
        std::string expected = "正确答案：" + Worked(play().question());
        miss.act();
        ASSERT_TRUE(At(page(), "Error")->visible());
        EXPECT_EQ(Text(page(), "Error.answer"), expected);
        // 0.95 s and then 1.05 s in all enclose the end of the one second warning.
        h.StepSeconds(0.95);
        EXPECT_TRUE(At(page(), "Error")->visible()) << "shown for the whole warning";
        h.StepSeconds(0.1);
        EXPECT_FALSE(At(page(), "Error")->visible());
    }
    EXPECT_EQ(data().m_GameLife, 1);
}

TEST_P(Run, ARightAnswerChimesAndAMissDoesNot) {
    data().SetIsSound(0);  // an even setting is sound on
    AnswerRightly();
    EXPECT_EQ(data().m_GameScore, 1);
    EXPECT_EQ(Played("chime"), 1);
    AnswerWrongly();
    EXPECT_EQ(Played("chime"), 1);
    EXPECT_EQ(Played("UIbutton2"), 1);
}

TEST_P(Run, EscapePausesUnderAVeilAndPOrResumeGoesOn) {
    ui::UIObject* veil = At(page(), "pause");
    ASSERT_NE(veil, nullptr);
    EXPECT_FALSE(veil->visible());
    h.Step(10);
    // Each round pauses with the other key than the one it resumes with; the button's round pauses
    // with P. Both keys are thus tried in both directions.
    for (const char* resume : {"P", "Escape", "btn_resume"}) {
        SCOPED_TRACE(resume);
        Key(resume == std::string("P") ? "Escape" : "P");
        ASSERT_TRUE(veil->visible());
        float left = play().timeLeft();
        // Four seconds' worth of ticks, enough to fail a judgement question if the countdown ran
        // on.
        h.Step(400);
        EXPECT_EQ(play().timeLeft(), left) << "the countdown stands still";
        AnswerRightly();
        Key(judgement() ? "Y" : "Return");
        EXPECT_EQ(data().m_GameScore, 0) << "nothing under the veil answers";
        if (resume == std::string("btn_resume")) Click(page(), "pause.card.btn_resume");
        else Key(resume);
        EXPECT_FALSE(veil->visible());
        h.Step(3);
        EXPECT_LT(play().timeLeft(), left);
    }
    // Scoring here also shows that no digit typed under the veil was kept, since leftovers would
    // spoil this number.
    AnswerRightly();
    EXPECT_EQ(data().m_GameScore, 1);
}

TEST_P(Run, NoPauseDuringTheWarningNorBehindAnotherPage) {
    AnswerWrongly();
    Key("Escape");
    EXPECT_FALSE(At(page(), "pause")->visible());
    // The wait is needed before the badge is clicked, as it does nothing while the warning shows.
    h.StepSeconds(1.05);
    EXPECT_EQ(data().m_GameLife, 2) << "the warning ran its course";
    Click(page(), "coin_num");
    ASSERT_TRUE(IsOpen("GetCoin"));
    Key("Escape");
    EXPECT_FALSE(At(page(), "pause")->visible());
}

TEST_P(Run, BackToTheMenuEndsTheRunAsALossAndPaysItOnce) {
    data().SetGold(40);
    AnswerRightly();
    AnswerRightly();
    ASSERT_EQ(data().m_GameGold, 2);
    Key("P");
    ui::UIObject* button = At(page(), "pause.card.btn_menu");
    ASSERT_NE(button, nullptr);
    auto menu = button->shared_from_this();  // kept alive past the page's close
    menu->Click();
    // The first click has already closed the page. A second click on the kept button must not pay
    // the two coins again, so 40 becomes 42 and not 44.
    menu->Click();
    EXPECT_EQ(data().Gold(), 42) << "the run's coins, once, as a settlement's continue pays";
    EXPECT_EQ(data().CurScore(), 2);
    EXPECT_EQ(judgement() ? data().MaxScore() : data().MaxScore2(), 2);
    EXPECT_FALSE(IsOpen(page()));
    EXPECT_FALSE(IsOpen("Settlement"));
    ASSERT_TRUE(IsOpen("MainMenu"));
    h.StepSeconds(6);
    EXPECT_EQ(data().Gold(), 42) << "no countdown or warning of the ended run pays or costs later";
    EXPECT_EQ(Text("MainMenu", "coin_num.title"), "42");
}

TEST_P(Run, EnglishNamesTheAnswerInEnglish) {
    engine::Texts::Use(engine::Language::English);
    std::string expected = "The answer: " + Worked(play().question());
    // Past the failing ticks of both modes, 302 and 501, yet well within the warning, so the text
    // is still on screen.
    h.Step(judgement() ? 302 : 502);
    EXPECT_EQ(Text(page(), "Error.answer"), expected);
}

INSTANTIATE_TEST_SUITE_P(Modes, Run,
                         ::testing::Values(Mode{"Judgement", "btn_start1", "GamePlay"},
                                           Mode{"Keypad", "btn_start2", "GamePlay2"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
