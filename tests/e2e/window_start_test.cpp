#include <gtest/gtest.h>

#include <chrono>

#include "e2e/game_process.h"
#include "e2e/screen_pixels.h"
#include "support/harness.h"

namespace {

// The start's own steps are work, not frames for the eye: at one frame a second the boot's seven
// frames would take six seconds at the rate, yet the menu is up long before. From the menu on,
// frames keep the rate.
TEST(WindowStart, TheBootDoesNotWaitForTheFrameRateAndTheMenuKeepsIt) {
    testing_support::TempDir data;
    e2e::Launch launch;
    launch.window = true;
    launch.env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    e2e::GameProcess game(data.str(), "complete", {"--fps", "1"}, launch);
    ASSERT_EQ(game.Do("wait page MainMenu 3"), "ok wait page MainMenu 3") << game.log();
    auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(game.Frames(2));
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(900));
    EXPECT_EQ(game.Quit(), 0);
}

// The menu opens while the game scene loads behind it, and neither the load's percentage (which
// belongs to the start control of a start that waits for the player) nor the game scene's
// joystick (shown only while it is dragged) is drawn over it in the frames that follow.
TEST(StartScreen, TheMenuShowsNothingOfTheScenesLoadingBehindIt) {
    struct Band { const char* what; int x0, y0, x1, y1, minimum; };  // 540 x 960
    const Band bands[] = {
        {"the load's percentage, between the training button and the round buttons", 150, 772, 390, 800, 100},
        {"the joystick, in the gap between the two best-score panels", 262, 400, 278, 500, 40},
    };
    testing_support::TempDir data;
    e2e::GameProcess game(data.str(), "complete");
    ASSERT_EQ(game.Do("wait page MainMenu 10"), "ok wait page MainMenu 10") << game.log();
    for (int frame = 1; frame <= 4; ++frame) {
        const std::string shot = (data / ("menu" + std::to_string(frame) + ".png")).string();
        ASSERT_EQ(game.Do("screenshot " + shot), "ok screenshot " + shot);
        for (const Band& b : bands)
            EXPECT_EQ(e2e::LightPixels(shot, b.x0, b.y0, b.x1, b.y1, b.minimum), 0) << b.what << ", frame " << frame;
    }
    EXPECT_EQ(game.Quit(), 0);
}

}  // namespace
