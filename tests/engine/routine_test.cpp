/*
 * Checks how routines start, wait, nest and end when driven by the harness's frames. A routine
 * runs inside StartCoroutine up to its first wait and is then resumed by later frames, so results
 * are counted in frames. They are written through pointers to the test's variables, which must
 * stay alive while the routine can still run.
 */
#include <gtest/gtest.h>

#include "engine/object.h"
#include "engine/time.h"
#include "support/harness.h"

using namespace engine;
using testing_support::Harness;

namespace {

class Host : public Component {};

Routine WaitThenMark(double seconds, bool* done) {
    co_await Wait::Seconds(seconds);
    *done = true;
}

// The wait is one second of game time at 0.1 s a frame: full speed needs 10 frames, half speed 20,
// and at scale 0 it does not end.
struct ScaleCase {
    float scale;
    int framesToFire;  // -1: never within 600 frames
};

class RoutineTimeScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(RoutineTimeScale, ScaledWaitFollowsTimeScale) {
    Harness h(0.1);
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    Time::SetTimeScale(GetParam().scale);
    bool done = false;
    host->StartCoroutine(WaitThenMark(1.0, &done));
    int frames = 0;
    // The cap ends the loop in the case where the routine never finishes.
    while (!done && frames < 600) {
        h.Step();
        ++frames;
    }
    if (GetParam().framesToFire < 0) EXPECT_FALSE(done);
    else EXPECT_EQ(frames, GetParam().framesToFire);
}

INSTANTIATE_TEST_SUITE_P(Scales, RoutineTimeScale,
                         ::testing::Values(ScaleCase{1.0f, 10}, ScaleCase{0.5f, 20}, ScaleCase{0.0f, -1}));

// Without a return of its own it ends only from outside. It counts before it waits, so n frames
// after the start the count is n + 1.
Routine CountFrames(int* n) {
    for (;;) {
        ++*n;
        co_await Wait::NextFrame();
    }
}

TEST(Routine, StoppingAndOwnerDestructionEndIt) {
    Harness h;
    auto* go = GameObject::Create("host");
    auto* host = go->AddComponent<Host>();
    int a = 0, b = 0;
    auto ha = host->StartCoroutine(CountFrames(&a));
    host->StartCoroutine(CountFrames(&b));
    EXPECT_EQ(a, 1);  // runs at once up to its first wait
    h.Step(3);
    EXPECT_EQ(a, 4);
    host->StopCoroutine(ha);
    EXPECT_FALSE(ha.IsRunning());
    h.Step(2);
    EXPECT_EQ(a, 4);
    // Stopping one routine leaves its sibling on the same owner running: 1 at the start, then 3
    // and 2 frames.
    EXPECT_EQ(b, 6);
    GameObject::Destroy(go);
    h.Step(3);
    EXPECT_EQ(b, 7);  // the frame of Destroy still ran it
    EXPECT_EQ(h.world().routineCount(), 0u);
}

Routine Child(int* order) {
    co_await Wait::NextFrame();
    *order = *order * 10 + 1;
}

Routine Parent(int* order) {
    co_await Child(order);
    *order = *order * 10 + 2;
}

TEST(Routine, AwaitingAnotherRoutineWaitsForIt) {
    Harness h;
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    // Each routine appends a digit when it finishes: the child makes 0 into 1, then the parent
    // makes 1 * 10 + 2 = 12. A parent that did not wait would leave 21.
    int order = 0;
    host->StartCoroutine(Parent(&order));
    h.Step(3);
    EXPECT_EQ(order, 12);
}

}  // namespace
