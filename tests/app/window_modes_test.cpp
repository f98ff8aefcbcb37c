// The window's own keys: F11 and Alt+Enter switch between a window and desktop fullscreen, and
// the game never sees them; the content is laid out on the new size.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/display.h"
#include "app/dummy_video.h"
#include "app/fonts.h"
#include "engine/input.h"
#include "support/harness.h"

namespace {

class WindowModes : public testing_support::DummyVideo {
protected:
    void SetUp() override {
        DummyVideo::SetUp();
        // An ASSERT in the base SetUp returns from that function only, so a failed SDL start has
        // to be noticed here before a window is opened.
        if (HasFatalFailure()) return;
        display_ = app::OpenDisplay("window", 540, 960, fonts_);
        ASSERT_TRUE(display_);
        // SDL numbers windows from 1 once its video has started, so this is the one OpenDisplay
        // has just made.
        window_ = SDL_GetWindowFromID(1);
        ASSERT_TRUE(window_);
        // The size is read back instead of taken as 540 x 960, so the return from fullscreen is
        // compared with what the window was really given.
        SDL_GetWindowSizeInPixels(window_, &windowed_.first, &windowed_.second);
        harness_.world().input().AddKeyHandler(
            [this](const engine::KeyEvent& e) {
                // Only presses are kept, so a key that reaches the game is recorded once for its
                // press and release.
                if (e.down) keys_.push_back(e.key);
                return false;
            },
            0);
    }
    void TearDown() override {
        // The window has to go before SDL_Quit ends the video system it belongs to.
        display_.reset();
        DummyVideo::TearDown();
    }
    // A key pressed and released, taken through a frame.
    void Press(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = key;
            e.key.keysym.mod = mod;
            SDL_PushEvent(&e);
        }
        for (int frame = 0; frame < 2; ++frame) {  // the size change follows the switch
            display_->PumpEvents(harness_.world());
            harness_.Step();
        }
    }
    bool Fullscreen() const {
        // SDL_WINDOW_FULLSCREEN_DESKTOP is two bits, one of them SDL_WINDOW_FULLSCREEN, so the
        // whole mask is compared; a non-zero test would also accept exclusive fullscreen.
        return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    std::pair<int, int> Screen() { return {harness_.world().screenWidth(), harness_.world().screenHeight()}; }

    app::Fonts fonts_;
    std::unique_ptr<app::Display> display_;
    SDL_Window* window_ = nullptr;
    std::pair<int, int> windowed_;  // as it opened
    testing_support::Harness harness_;
    std::vector<std::string> keys_;
};

TEST_F(WindowModes, F11AndAltEnterSwitchFullscreenAndTheGameNeverSeesThem) {
    SDL_DisplayMode desktop{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0) << SDL_GetError();
    struct Step {
        SDL_Keycode key;
        Uint16 mod;
        bool fullscreen;
    };
    // Each step starts in the mode the one before left. The last is a plain Return in a window,
    // which must leave the mode alone and is the one press the key handler may record.
    const Step steps[] = {{SDLK_F11, KMOD_NONE, true},      {SDLK_F11, KMOD_NONE, false},
                          {SDLK_RETURN, KMOD_LALT, true},   {SDLK_KP_ENTER, KMOD_RALT, false},
                          {SDLK_RETURN, KMOD_NONE, false}};
    for (const Step& s : steps) {
        SCOPED_TRACE(SDL_GetKeyName(s.key) + std::string(s.mod ? " with Alt" : ""));
        Press(s.key, s.mod);
        EXPECT_EQ(Fullscreen(), s.fullscreen);
        std::pair<int, int> expected = s.fullscreen ? std::pair{desktop.w, desktop.h} : windowed_;
        EXPECT_EQ(Screen(), expected);
    }
    EXPECT_EQ(keys_, std::vector<std::string>{"Return"}) << "only the plain Return reaches the game";
}

}  // namespace
