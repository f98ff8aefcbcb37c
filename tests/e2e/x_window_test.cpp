// The window as the X server shows it (its own capture, xwd), not as the game believes it drew
// it: after the window system covers, unmaps, moves off the screen or resizes the window, the
// server shows the game's whole frame again, also in the middle of a question, whose countdown
// bar changes every frame.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>

#include "e2e/game_process.h"
#include "support/harness.h"
#include "support/x_server.h"

namespace {

using testing_support::RgbImage;
using testing_support::XServer;

// Pixels whose colour differs between the two pictures by more than a rounding would.
double DifferentShare(const RgbImage& a, const RgbImage& b) {
    if (a.width != b.width || a.height != b.height || a.rgb.empty()) return 1.0;
    std::size_t different = 0;
    for (std::size_t i = 0; i < a.rgb.size(); i += 3)
        for (std::size_t c = 0; c < 3; ++c)
            if (std::abs(int(a.rgb[i + c]) - int(b.rgb[i + c])) > 16) {
                ++different;
                break;
            }
    return double(different) / (a.rgb.size() / 3);
}

const std::string kSystemLeaks =
    (std::filesystem::path(testing_support::SourceResources()).parent_path() / "tests/support/system_leaks.supp").string();

class XWindow : public ::testing::Test {
public:
    // A click on a hidden mark is refused for the pause first, else for being hidden.
    bool Paused() { return game_->Do("click GamePlay.right_answer").ends_with("the game is paused"); }
    bool X(const std::vector<std::string>& xdotool) { return x_->Run("/usr/bin/xdotool", xdotool).has_value(); }
    const std::string& window() const { return window_; }
    e2e::GameProcess& game() { return *game_; }
    XServer& x() { return *x_; }

protected:
    static void SetUpTestSuite() { x_ = new XServer(1366, 768); }
    static void TearDownTestSuite() {
        delete x_;
        x_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(x_->ok()) << x_->error(); }

    // The game in a window of this server, its window id found.
    void Launch(std::vector<std::string> args = {}) {
        e2e::Launch launch;
        launch.window = true;
        launch.env = {x_->DisplayEnv(), "SDL_AUDIODRIVER=dummy", "LSAN_OPTIONS=suppressions=" + kSystemLeaks};
        game_ = std::make_unique<e2e::GameProcess>(data_.str(), "complete", std::move(args), launch);
        ASSERT_TRUE(game_->Frames(1)) << game_->log();
        window_ = x_->FindWindow("Quizbolt");
        ASSERT_FALSE(window_.empty()) << x_->error();
    }
    static XServer* x_;
    testing_support::TempDir data_;
    std::unique_ptr<e2e::GameProcess> game_;
    std::string window_;
};

XServer* XWindow::x_ = nullptr;

struct Disturbance {
    const char* name;
    // Does to the window what the window system would, and undoes it; false when it could not.
    std::function<bool(XWindow&)> run;
};

void PrintTo(const Disturbance& d, std::ostream* os) { *os << d.name; }

class Repaint : public XWindow, public ::testing::WithParamInterface<Disturbance> {};

TEST_P(Repaint, TheServerShowsTheGamesWholeFrameAfterwards) {
    Launch({"--size", "432x768"});
    ASSERT_TRUE(e2e::WaitForPage(*game_, "MainMenu"));
    ASSERT_TRUE(game_->Click("MainMenu.btn_start1"));
    ASSERT_TRUE(game_->Frames(20));
    ASSERT_TRUE(GetParam().run(*this)) << x_->error();
    ASSERT_TRUE(game_->Frames(10));
    std::optional<RgbImage> shown = x_->Capture(window_);
    ASSERT_TRUE(shown) << x_->error();
    std::string frame = (data_ / "frame.png").string();
    ASSERT_EQ(game_->Do("screenshot " + frame), "ok screenshot " + frame);
    std::optional<RgbImage> drawn = testing_support::ReadPngFile(frame);
    ASSERT_TRUE(drawn);
    // Only the countdown bar's end moves between the two captures.
    EXPECT_LT(DifferentShare(*shown, *drawn), 0.01);
    EXPECT_FALSE(Paused()) << "the game goes on once the window is back, focused or not";
}

// Runs the game a frame at a time until the xlogo window is there (or gone); false if it never is.
bool UntilCover(XWindow& t, bool there) {
    for (int frame = 0; frame < 200; ++frame) {
        if (t.x().FindWindow("xlogo").empty() != there) return true;
        if (!t.game().Frames(1)) return false;
    }
    return false;
}

bool Covered(XWindow& t) {
    auto cover = t.x().Start("/usr/bin/xlogo", {"-geometry", "300x300+500+100"});
    if (!UntilCover(t, true) || !t.game().Frames(10)) return false;
    cover->Kill(SIGTERM);  // its window goes with its connection
    cover->Wait();
    return UntilCover(t, false);
}

bool Unmapped(XWindow& t) {
    return t.X({"windowunmap", "--sync", t.window()}) && t.game().Frames(10) && t.X({"windowmap", "--sync", t.window()});
}

bool HalfOffTheScreen(XWindow& t) {
    std::optional<testing_support::WindowGeometry> g = t.x().Geometry(t.window());
    return g && t.X({"windowmove", "--sync", t.window(), std::to_string(-g->width / 2), std::to_string(g->y)}) &&
           t.game().Frames(10) && t.X({"windowmove", "--sync", t.window(), std::to_string(g->x), std::to_string(g->y)});
}

bool Resized(XWindow& t) { return t.X({"windowsize", "--sync", t.window(), "360", "640"}); }

const Disturbance kDisturbances[] = {
    {"AnotherWindowOverItAndAway", Covered},
    {"UnmappedAndMappedAgain", Unmapped},
    {"HalfOffTheScreenAndBack", HalfOffTheScreen},
    {"Resized", Resized},
};

INSTANTIATE_TEST_SUITE_P(Cases, Repaint, ::testing::ValuesIn(kDisturbances),
                         [](const auto& info) { return std::string(info.param.name); });

std::tuple<int, int, int, int> Box(const testing_support::WindowGeometry& g) { return {g.x, g.y, g.width, g.height}; }

// Without a window manager nothing answers a fullscreen request: the keys make the window cover
// the display itself, and put it back where it was.
TEST_F(XWindow, F11AndAltEnterCoverTheScreenWithoutAWindowManager) {
    Launch({"--size", "432x768"});
    std::optional<testing_support::WindowGeometry> windowed = x_->Geometry(window_);
    ASSERT_TRUE(windowed) << x_->error();
    for (const char* key : {"F11", "alt+Return"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(X({"key", "--window", window_, key})) << x_->error();
        ASSERT_TRUE(game_->Frames(10));
        std::optional<testing_support::WindowGeometry> full = x_->Geometry(window_);
        ASSERT_TRUE(full) << x_->error();
        EXPECT_EQ(Box(*full), std::make_tuple(0, 0, 1366, 768));
        std::string frame = (data_ / "full.png").string();
        ASSERT_EQ(game_->Do("screenshot " + frame), "ok screenshot " + frame);
        std::optional<RgbImage> drawn = testing_support::ReadPngFile(frame);
        ASSERT_TRUE(drawn);
        EXPECT_EQ(std::make_pair(drawn->width, drawn->height), std::make_pair(1366, 768)) << "the game draws it all";
        ASSERT_TRUE(X({"key", "--window", window_, key})) << x_->error();
        ASSERT_TRUE(game_->Frames(10));
        std::optional<testing_support::WindowGeometry> back = x_->Geometry(window_);
        ASSERT_TRUE(back) << x_->error();
        EXPECT_EQ(Box(*back), Box(*windowed));
    }
}

// The first window fits the 1366 x 768 screen at the design's shape (9:16), centred; a size the
// player gives it is kept for the next start, made to fit too; a damaged kept size is named and
// left alone.
struct FirstWindow {
    const char* name;
    std::optional<std::string> kept;  // the data folder's window-size file
    testing_support::WindowGeometry expected;
    bool warned;
};

void PrintTo(const FirstWindow& c, std::ostream* os) { *os << c.name; }

class FirstWindowFits : public XWindow, public ::testing::WithParamInterface<FirstWindow> {};

TEST_P(FirstWindowFits, OnTheScreen) {
    const FirstWindow& c = GetParam();
    if (c.kept) testing_support::WriteFile(data_ / "window-size", *c.kept);
    Launch();
    std::optional<testing_support::WindowGeometry> g = x_->Geometry(window_);
    ASSERT_TRUE(g) << x_->error();
    EXPECT_EQ(Box(*g), Box(c.expected));
    EXPECT_EQ(game_->LogCount("the window size kept in " + (data_ / "window-size").string() +
                              " is not WxH (16 to 8192 pixels a side); the window opens at its default size"),
              c.warned ? 1 : 0)
        << game_->log();
    ASSERT_EQ(game_->Quit(), 0);
    if (c.kept) {
        EXPECT_EQ(testing_support::ReadFile(data_ / "window-size"), *c.kept) << "left as it was";
    }
}

const FirstWindow kFirstWindows[] = {
    {"TheDefaultShrunkToTheScreen", std::nullopt, {467, 0, 432, 768}, false},
    {"TheKeptSize", "360x640\n", {503, 64, 360, 640}, false},
    {"AKeptSizeLargerThanTheScreen", "800x1400\n", {464, 0, 438, 768}, false},
    {"AKeptSizeOfAnotherShape", "1000x500\n", {183, 134, 1000, 500}, false},
    {"ADamagedKeptSize", "big\n", {467, 0, 432, 768}, true},
    {"AKeptSizeOutOfBounds", "9x9\n", {467, 0, 432, 768}, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, FirstWindowFits, ::testing::ValuesIn(kFirstWindows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XWindow, ASizeThePlayerGivesTheWindowIsKeptForTheNextStart) {
    Launch();
    ASSERT_TRUE(X({"windowsize", "--sync", window_, "360", "640"})) << x_->error();
    ASSERT_TRUE(game_->Frames(5));
    ASSERT_EQ(game_->Quit(), 0);
    EXPECT_EQ(testing_support::ReadFile(data_ / "window-size"), "360x640\n");
    Launch();
    std::optional<testing_support::WindowGeometry> g = x_->Geometry(window_);
    ASSERT_TRUE(g) << x_->error();
    EXPECT_EQ(Box(*g), std::make_tuple(503, 64, 360, 640));
}

}  // namespace
