// While the window is away (hidden, minimised, out of focus) the game stands still, as a phone
// pauses an app in the background: a question left on screen for twelve seconds costs nothing
// and is still there when the player is back. The window events come through the control
// channel, which pushes them onto SDL's queue as the window system would.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/game_process.h"
#include "e2e/screen_pixels.h"
#include "support/harness.h"

namespace {

using e2e::GameProcess;

constexpr int kTwelveSeconds = 1200;  // frames of 0.01 s

// The quoted value of name="..." in a tree line.
std::string Field(const std::string& tree, const std::string& name) {
    size_t at = tree.find(name + "=\"");
    if (at == std::string::npos) return "";
    at += name.size() + 2;
    return tree.substr(at, tree.find('"', at) - at);
}

class AwayFixture : public ::testing::Test {
protected:
    // The game on a competition question.
    void SetUp() override {
        ASSERT_TRUE(e2e::WaitForPage(game_, "MainMenu")) << game_.log();
        ASSERT_TRUE(game_.Click("MainMenu.btn_start1"));
        ASSERT_TRUE(game_.Frames(2));
        question_ = game_.LastLogLine("m_questionData:");
        ASSERT_FALSE(question_.empty());
    }
    bool Window(const std::string& event) { return game_.Do("window " + event) == "ok window " + event; }
    // A click on a hidden mark: refused for the pause first, else for being hidden.
    bool Paused() { return game_.Do("click GamePlay.right_answer").ends_with("the game is paused"); }
    testing_support::TempDir data_;
    GameProcess game_{data_.str(), "complete"};
    std::string question_;
};

TEST_F(AwayFixture, TwelveSecondsOnAQuestionCostLivesWhenThePlayerIsThere) {
    ASSERT_TRUE(game_.Frames(kTwelveSeconds));
    EXPECT_NE(Field(game_.Tree("GamePlay"), "life_bar:progress"), "3/3");
}

// Light pixels (the veil's title) in the middle of a 540 x 960 screenshot, where the game shows
// only its dark background between the equation and the answer buttons.
int LightPixelsInTheMiddle(const std::string& png) { return e2e::LightPixels(png, 160, 430, 380, 500, 200); }

struct AwayCase {
    const char* name;
    std::vector<std::string> away, back;  // the game stays paused until the last of back
};

void PrintTo(const AwayCase& c, std::ostream* os) { *os << c.name; }

class Away : public AwayFixture, public ::testing::WithParamInterface<AwayCase> {};

TEST_P(Away, AQuestionLeftForTwelveSecondsCostsNothing) {
    std::string before = game_.Tree("GamePlay");
    for (const std::string& e : GetParam().away) ASSERT_TRUE(Window(e));
    ASSERT_TRUE(game_.Frames(kTwelveSeconds));
    std::string after = game_.Tree("GamePlay");
    EXPECT_EQ(Field(after, "life_bar:progress"), "3/3");
    EXPECT_EQ(Field(after, "CountDown:progress"), Field(before, "CountDown:progress"));
    EXPECT_TRUE(Paused());
    std::string away = (data_ / "away.png").string(), back = (data_ / "back.png").string();
    ASSERT_EQ(game_.Do("screenshot " + away), "ok screenshot " + away);
    EXPECT_GT(LightPixelsInTheMiddle(away), 200);
    for (size_t i = 0; i < GetParam().back.size(); ++i) {
        ASSERT_TRUE(Window(GetParam().back[i]));
        ASSERT_TRUE(game_.Frames(1));
        EXPECT_EQ(Paused(), i + 1 < GetParam().back.size()) << "after " << GetParam().back[i];
    }
    ASSERT_EQ(game_.Do("screenshot " + back), "ok screenshot " + back);
    EXPECT_EQ(LightPixelsInTheMiddle(back), 0) << "no veil once the player is back";
    EXPECT_EQ(game_.LastLogLine("m_questionData:"), question_) << "the same question is on screen";
    ASSERT_TRUE(e2e::Judge(game_, true));
    EXPECT_EQ(game_.Text("GamePlay.score.score_num"), "1");
    EXPECT_EQ(game_.LogCount("World paused"), 1);
    EXPECT_EQ(game_.LogCount("World resumed"), 1);
}

const AwayCase kAway[] = {
    {"Hidden", {"hide"}, {"show"}},
    {"Minimised", {"minimise"}, {"restore"}},
    {"OutOfFocus", {"blur"}, {"focus"}},
    // The focus lost on the way out goes with the window's return.
    {"MinimisedAndOutOfFocus", {"minimise", "blur"}, {"restore"}},
    {"OutOfFocusThenHidden", {"blur", "hide"}, {"show"}},
    {"HiddenAndMinimised", {"hide", "minimise"}, {"show", "restore"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, Away, ::testing::ValuesIn(kAway),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AwayFixture, AVeilSaysPausedUntilThePlayerIsBack) {
    std::string away = (data_ / "away.png").string(), back = (data_ / "back.png").string();
    ASSERT_TRUE(Window("blur"));
    ASSERT_EQ(game_.Do("screenshot " + away), "ok screenshot " + away);
    ASSERT_TRUE(Window("focus"));
    ASSERT_EQ(game_.Do("screenshot " + back), "ok screenshot " + back);
    EXPECT_GT(LightPixelsInTheMiddle(away), 200);
    EXPECT_EQ(LightPixelsInTheMiddle(back), 0);
}

TEST_F(AwayFixture, UnknownWindowEventsAndFullscreenHeadlessAreErrors) {
    EXPECT_EQ(game_.Do("window iconify"),
              "error window wants hide, show, minimise, restore, blur, focus or fullscreen, not \"iconify\"");
    EXPECT_EQ(game_.Do("window fullscreen"), "error window fullscreen: there is no window headless");
    EXPECT_FALSE(Paused());
}

// The longest run of silent frames between the first and the last sound of 16-bit stereo, and
// how many frames lie between those two outside that run.
struct Silence {
    long gap = 0, sounding = 0;
};

Silence LongestGap(const std::string& raw) {
    std::vector<bool> loud;
    for (size_t i = 0; i + 3 < raw.size(); i += 4) loud.push_back((raw[i] | raw[i + 1] | raw[i + 2] | raw[i + 3]) != 0);
    auto first = std::find(loud.begin(), loud.end(), true);
    auto last = std::find(loud.rbegin(), loud.rend(), true).base();
    Silence s;
    long run = 0;
    for (auto at = first; at < last; ++at) {
        run = *at ? 0 : run + 1;
        s.gap = std::max(s.gap, run);
    }
    s.sounding = static_cast<long>(last - first) - s.gap;
    return s;
}

// In a window the sound stands still with the game: SDL's disk driver records what the mixer
// plays, and the wrong answer's 0.4 s sound holds while the player is away, then plays out the
// rest (not again from the start).
TEST(AwayInAWindow, TheSoundHoldsWhileAwayAndPlaysOutAfter) {
    testing_support::TempDir data;
    std::string raw = (data / "sound.raw").string();
    e2e::Launch launch;
    launch.window = true;
    launch.env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + raw};
    GameProcess game(data.str(), "complete", {}, launch);
    ASSERT_TRUE(e2e::WaitForPage(game, "MainMenu")) << game.log();
    ASSERT_TRUE(game.Click("MainMenu.btn_start1"));
    ASSERT_TRUE(game.Frames(2));
    ASSERT_TRUE(e2e::Judge(game, false));
    ASSERT_EQ(game.Do("window blur"), "ok window blur");
    ASSERT_TRUE(game.Frames(40));  // two thirds of a second at 60 fps
    ASSERT_EQ(game.Do("window focus"), "ok window focus");
    ASSERT_TRUE(game.Frames(60));
    ASSERT_EQ(game.Quit(), 0);
    Silence s = LongestGap(testing_support::ReadFile(raw));
    constexpr long kRate = 44100;
    EXPECT_GT(s.gap, kRate * 3 / 10) << "silent while away";
    EXPECT_GT(s.sounding, kRate / 4) << "heard before and after";
    EXPECT_LT(s.sounding, kRate / 2) << "the rest of the sound, not all of it again";
}

}  // namespace
