/*
 * Steps a world frame by frame through the test harness and counts how often timers fire. The
 * timers sit behind one shared inst(), so a test builds its Harness first, then adds timers, then
 * lets Step drive them. Callbacks report through locals captured by reference, which must outlive
 * the last Step.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "support/harness.h"
#include "ui/timers.h"

namespace {

// The frame counts cover three seconds each, in which a 0.01 s timer falls due 300 times. At 30
// frames a second only 90 firings fit; at 200 it fires on every second frame, 600 / 2 = 300.
struct RateCase {
    double frameTime;
    int frames;
    int ticks;  // expected firings of a 0.01 s timer
};

class TimerRate : public ::testing::TestWithParam<RateCase> {};

// The countdowns of the play pages rely on this: one tick per frame up to 100 frames a second,
// never more than one in a frame, and what is overdue is not caught up later.
TEST_P(TimerRate, FiresAtMostOncePerFrameWithoutCatchingUp) {
    const RateCase c = GetParam();
    testing_support::Harness h(c.frameTime);
    int ticks = 0;
    long lastFrame = -1;
    bool twiceInAFrame = false;
    ui::Timers::inst().Add(0.01f, 0, [&](std::any) {
        long frame = h.world().time().frameCount;
        if (frame == lastFrame) twiceInAFrame = true;
        lastFrame = frame;
        ++ticks;
    });
    h.Step(c.frames);
    EXPECT_FALSE(twiceInAFrame);
    EXPECT_EQ(ticks, c.ticks);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, TimerRate,
                         ::testing::Values(RateCase{1.0 / 30, 90, 90}, RateCase{1.0 / 60, 180, 180},
                                           RateCase{1.0 / 100, 300, 300}, RateCase{1.0 / 200, 600, 300}),
                         [](const auto& info) {
                             // Rounded because 1 / (1.0 / n) can land just below n, and a plain
                             // cast would then cut it to n - 1.
                             return std::to_string(static_cast<int>(std::lround(1 / info.param.frameTime))) + "fps";
                         });

TEST(Timers, RepeatCountEndsTheTimerAndPassesItsParameter) {
    testing_support::Harness h(1.0 / 60);
    std::vector<int> seen;
    // Three firings need about 9 of the 60 frames stepped below; the others show that the timer
    // stays silent afterwards.
    int id = ui::Timers::inst().Add(0.05f, 3, [&](std::any p) { seen.push_back(std::any_cast<int>(p)); }, 7);
    EXPECT_TRUE(ui::Timers::inst().Exists(id));
    h.Step(60);
    EXPECT_EQ(seen, (std::vector<int>{7, 7, 7}));
    EXPECT_FALSE(ui::Timers::inst().Exists(id));
}

TEST(Timers, IntervalIsKeptAtLowFrameRates) {
    // 0.05 s timer at 60 fps: every third frame (0.05 s = 3 frames), 20 a second.
    testing_support::Harness h(1.0 / 60);
    int ticks = 0;
    ui::Timers::inst().Add(0.05f, 0, [&](std::any) { ++ticks; });
    h.Step(60);
    EXPECT_EQ(ticks, 20);
}

TEST(Timers, RemovedFromItsOwnCallbackAndOthersStillRun) {
    testing_support::Harness h(1.0 / 60);
    int a = 0, b = 0;
    int idA = 0;
    // The callback reads idA by reference, since the id is known only once Add has returned.
    idA = ui::Timers::inst().Add(0.01f, 0, [&](std::any) {
        ++a;
        ui::Timers::inst().Remove(idA);
    });
    // Added after the first timer, so it would lose a tick if that one's removal upset the running
    // pass.
    int idB = ui::Timers::inst().Add(0.01f, 0, [&](std::any) { ++b; });
    h.Step(5);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 5);
    ui::Timers::inst().Remove(idB);
    h.Step(5);
    EXPECT_EQ(b, 5);
    EXPECT_FALSE(ui::Timers::inst().Exists(idB));
}

TEST(Timers, TimerAddedInACallbackStartsOnTheNextFrame) {
    testing_support::Harness h(1.0 / 60);
    int inner = 0;
    // With a repeat count of 1 the outer timer adds a single inner one. Frame 1 runs the outer
    // callback, frames 2 to 4 give the three inner ticks.
    ui::Timers::inst().Add(0.01f, 1, [&](std::any) { ui::Timers::inst().Add(0.01f, 0, [&](std::any) { ++inner; }); });
    h.Step(1);
    EXPECT_EQ(inner, 0);
    h.Step(3);
    EXPECT_EQ(inner, 3);
}

TEST(Timers, BelongToTheirWorld) {
    // Declared outside the block so that a timer surviving its world would still have a live
    // counter to raise.
    int ticks = 0;
    {
        testing_support::Harness h(1.0 / 60);
        ui::Timers::inst().Add(0.01f, 0, [&](std::any) { ++ticks; });
        h.Step(2);
    }
    testing_support::Harness next(1.0 / 60);
    EXPECT_EQ(ui::Timers::inst().count(), 0);
    next.Step(2);
    EXPECT_EQ(ticks, 2);
}


// The play pages' countdowns must not run behind a video or a hidden window.
TEST(Timers, StandStillWhileTheWorldIsPaused) {
    testing_support::Harness h(1.0 / 60);
    int ticks = 0, later = 0;
    ui::Timers::inst().Add(0.01f, 0, [&](std::any) { ++ticks; });
    h.Step(2);
    h.world().SetPaused(engine::PauseReason::Away, true);
    // Queued during the pause, so it has to wait for the first frames after it. The five paused
    // frames are not made up: 2 + 3 = 5 ticks.
    ui::Timers::inst().CallLater([&](std::any) { ++later; });
    h.Step(5);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(later, 0);
    h.world().SetPaused(engine::PauseReason::Away, false);
    h.Step(3);
    EXPECT_EQ(ticks, 5);
    EXPECT_EQ(later, 1);
}

}  // namespace
