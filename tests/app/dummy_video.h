#pragma once
// SDL's video on its dummy driver for one test: windows without a screen.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>

namespace testing_support {

class DummyVideo : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    }
    void TearDown() override { SDL_Quit(); }
};

}  // namespace testing_support
