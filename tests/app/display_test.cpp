// The display back ends, opened by name from their table: each draws a frame and writes it as
// PNG; an unknown name opens nothing and says which names there are.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdlib>
#include <string>

#include "app/display.h"
#include "app/dummy_video.h"
#include "app/fonts.h"
#include "engine/application.h"
#include "engine/log.h"
#include "support/harness.h"

namespace {

// fonts_ is lent to each display. A display lives for one loop pass, so it is gone before TearDown
// quits SDL and before fonts_ is destroyed.
class DisplayBackEnds : public testing_support::DummyVideo {
protected:
    app::Fonts fonts_;
    testing_support::TempDir dir_;
};

TEST_F(DisplayBackEnds, EachDrawsAFrameItWritesAsPng) {
    // Pins the size of the table, so a back end added there makes this test fail until the number
    // is updated.
    ASSERT_EQ(app::DisplayBackEnds().size(), 2u);
    for (const app::DisplayBackEnd& backEnd : app::DisplayBackEnds()) {
        SCOPED_TRACE(backEnd.name);
        std::unique_ptr<app::Display> display = app::OpenDisplay(backEnd.name, 64, 48, fonts_);
        ASSERT_TRUE(display);
        engine::Canvas* canvas = display->BeginFrame(true);
        ASSERT_TRUE(canvas);
        canvas->Clear(engine::Color::Hex(0x000000));
        // The square covers 8 to 23 on both axes, so (12, 12) lies inside it and (40, 40) on the
        // black background.
        canvas->FillRect({8, 8, 16, 16}, engine::Color::Hex(0x00FF00));
        display->EndFrame();
        const std::string png = (dir_ / (std::string(backEnd.name) + ".png")).string();
        std::string error;
        ASSERT_TRUE(display->SavePng(png, error)) << error;
        // The picture is read back from disk, so the checks cover the written file and not just
        // the canvas in memory.
        SDL_Surface* read = IMG_Load_RW(SDL_RWFromFile(png.c_str(), "rb"), 1);
        ASSERT_TRUE(read) << IMG_GetError();
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(read);
        ASSERT_TRUE(rgba);
        EXPECT_EQ(rgba->w, 64);
        EXPECT_EQ(rgba->h, 48);
        // Rows are pitch bytes apart and pixels 4 bytes; the + 1 picks the green byte of r, g, b,
        // a.
        auto green = [&](int x, int y) { return static_cast<const Uint8*>(rgba->pixels)[y * rgba->pitch + x * 4 + 1]; };
        EXPECT_EQ(green(12, 12), 255);
        EXPECT_EQ(green(40, 40), 0);
        SDL_FreeSurface(rgba);
    }
}

// The green of the window's last drawn picture at (x, y), read back from its PNG.
int GreenShown(app::Display& display, const std::string& png, int x, int y) {
    std::string error;
    if (!display.SavePng(png, error)) return -1;
    SDL_Surface* read = IMG_Load_RW(SDL_RWFromFile(png.c_str(), "rb"), 1);
    SDL_Surface* rgba = read ? SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    SDL_FreeSurface(read);
    if (!rgba) return -1;
    int green = static_cast<const Uint8*>(rgba->pixels)[y * rgba->pitch + x * 4 + 1];
    SDL_FreeSurface(rgba);
    return green;
}

// A window tells whether it showed a frame within the last frame period (frames that follow at
// once may then go undrawn); a frame begun without drawing has no canvas and changes nothing.
TEST_F(DisplayBackEnds, AWindowTellsWhetherItShowedAFrameWithinAFramePeriod) {
    const int fps = engine::Application::targetFrameRate();
    std::unique_ptr<app::Display> display = app::OpenDisplay("window", 64, 48, fonts_);
    ASSERT_TRUE(display);
    const std::string png = (dir_ / "shown.png").string();
    engine::Application::SetTargetFrameRate(1);  // a period far longer than the test
    EXPECT_FALSE(display->RecentlyShown()) << "nothing shown yet";
    engine::Canvas* canvas = display->BeginFrame(true);
    ASSERT_TRUE(canvas);
    canvas->Clear(engine::Color::Hex(0x000000));
    canvas->FillRect({8, 8, 16, 16}, engine::Color::Hex(0x00FF00));
    display->EndFrame();
    EXPECT_TRUE(display->RecentlyShown());
    EXPECT_EQ(display->BeginFrame(false), nullptr);
    display->EndFrame();
    EXPECT_EQ(GreenShown(*display, png, 12, 12), 255);
    engine::Application::SetTargetFrameRate(1000);
    SDL_Delay(5);
    EXPECT_FALSE(display->RecentlyShown()) << "the period is over";
    engine::Application::SetTargetFrameRate(fps);
}

TEST_F(DisplayBackEnds, AnUnknownNameOpensNothingAndNamesTheKnownOnes) {
    // The capture has to exist before OpenDisplay is called, since the message is logged during
    // that call.
    engine::LogCapture log;
    EXPECT_FALSE(app::OpenDisplay("vulkan", 64, 48, fonts_));
    EXPECT_TRUE(log.Contains("no display back end \"vulkan\" (known: window, offscreen)"));
}

}  // namespace
