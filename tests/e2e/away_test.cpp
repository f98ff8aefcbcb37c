// While the window is away (hidden, minimised, out of focus) the game stands still, as a phone
// pauses an app in the background: a question left on screen for twelve seconds costs nothing
// and is still there when the player is back. The window events come through the control
// channel, which pushes them onto SDL's queue as the window system would.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <string>
#include <vector>

#include "e2e/game_process.h"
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
int LightPixelsInTheMiddle(const std::string& png) {
    SDL_Surface* read = IMG_Load_RW(SDL_RWFromFile(png.c_str(), "rb"), 1);
    if (!read) return -1;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(read);
    if (!rgba) return -1;
    int light = 0;
    for (int y = 430; y < 500; ++y)
        for (int x = 160; x < 380; ++x) {
            const Uint8* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
            light += p[0] > 200 && p[1] > 200 && p[2] > 200;
        }
    SDL_FreeSurface(rgba);
    return light;
}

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

}  // namespace
