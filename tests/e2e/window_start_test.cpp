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

// The menu opens while the game scene loads behind it: the load's percentage belongs to the
// start control of a start that waits for the player, and is not drawn over the menu.
TEST(StartScreen, TheMenuOpensWithoutTheLoadPercentageOverIt) {
    testing_support::TempDir data;
    e2e::GameProcess game(data.str(), "complete");
    ASSERT_EQ(game.Do("wait page MainMenu 10"), "ok wait page MainMenu 10") << game.log();
    const std::string shot = (data / "menu.png").string();
    ASSERT_EQ(game.Do("screenshot " + shot), "ok screenshot " + shot);
    // The band between the training button and the round buttons under it (540 x 960).
    EXPECT_EQ(e2e::LightPixels(shot, 150, 772, 390, 800, 100), 0);
    EXPECT_EQ(game.Quit(), 0);
}

}  // namespace
