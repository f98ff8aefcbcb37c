/*
 * Steps a world frame by frame through a harness and checks what came of it: how many fixed steps
 * ran, in which order the frame's phases fell, how far the clocks moved and what a pause holds
 * back. Components, hooks and coroutines write into counters and vectors that the test compares
 * after stepping. Creating an object needs a running world, so the harness comes before the first
 * object. The last tests turn to the world's own lifetime.
 */
#include <gtest/gtest.h>

#include "engine/object.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "engine/world.h"
#include "support/harness.h"

using namespace engine;
using testing_support::Harness;

namespace {

class FixedCounter : public Component {
public:
    int fixed = 0;
    int frames = 0;
    void FixedUpdate() override { ++fixed; }
    void Update() override { ++frames; }
};

struct FixedCase {
    double frameTime;
    float timeScale;
    int frames;
    // Equals frames * frameTime * timeScale / 0.02, the step the test sets: 20 * 0.05 * 0.5 / 0.02
    // = 25.
    int expectedSteps;
};

class FixedSteps : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FixedSteps, FollowScaledTimeAtTheFixedStep) {
    const FixedCase& c = GetParam();
    Harness h(c.frameTime);
    Time::SetFixedDeltaTime(0.02f);
    Time::SetTimeScale(c.timeScale);
    auto* counter = GameObject::Create("c")->AddComponent<FixedCounter>();
    h.Step(c.frames);
    EXPECT_EQ(counter->fixed, c.expectedSteps);
    EXPECT_EQ(counter->frames, c.frames);
}

INSTANTIATE_TEST_SUITE_P(Cases, FixedSteps,
                         ::testing::Values(FixedCase{0.05, 1.0f, 20, 50},   // several steps in one frame
                                           FixedCase{0.01, 1.0f, 100, 50},  // a step every other frame
                                           FixedCase{0.05, 0.5f, 20, 25},   // half the game time
                                           FixedCase{0.05, 0.0f, 20, 0}));  // stopped time

// Records the order in which the parts of a frame ran.
class Recorder : public Component {
public:
    // Update dereferences this unchecked, so it must be set before the first step.
    std::vector<std::string>* order = nullptr;
    void Update() override { order->push_back("update"); }
};

// One coroutine marks the end of two frames, because the loop waits anew after the first mark.
Routine AfterDrawing(std::vector<std::string>* order) {
    for (int i = 0; i < 2; ++i) {
        co_await Wait::EndOfFrame();
        order->push_back("end-of-frame routine");
    }
}

Routine NextFrame(std::vector<std::string>* order) {
    co_await Wait::NextFrame();
    order->push_back("routine");
}

TEST(Frame, PartsRunInOrderAndEndOfFrameRoutinesAfterDrawing) {
    // Declared before the harness and so destroyed after it, since hooks and coroutines keep its
    // address.
    std::vector<std::string> order;
    Harness h;
    World& w = h.world();
    // The hooks are added out of phase order, so the sequence expected below can only come from
    // the phases.
    w.AddFrameHook(FramePhase::Draw, [&] { order.push_back("draw"); });
    w.AddFrameHook(FramePhase::EndOfFrame, [&] { order.push_back("end-of-frame hook"); });
    w.AddFrameHook(FramePhase::Tweens, [&] { order.push_back("tweens"); });
    w.AddFrameHook(FramePhase::Timers, [&] { order.push_back("timers"); });
    w.AddFrameHook(FramePhase::Input, [&] { order.push_back("input"); });
    auto* rec = GameObject::Create("r")->AddComponent<Recorder>();
    rec->order = &order;
    rec->StartCoroutine(AfterDrawing(&order));
    rec->StartCoroutine(NextFrame(&order));
    h.Step();
    EXPECT_EQ(order, (std::vector<std::string>{"input", "update", "routine", "timers", "tweens", "draw",
                                               "end-of-frame hook", "end-of-frame routine"}));
    order.clear();
    h.Step();
    EXPECT_EQ(order.back(), "end-of-frame routine");
    EXPECT_EQ(order[order.size() - 2], "end-of-frame hook");
}

TEST(Frame, HooksRunByOrderAndCanBeRemovedWhileRunning) {
    std::vector<int> ran;
    Harness h;
    World& w = h.world();
    // Captured by reference in the removing hook, because the id exists only once the third hook
    // has been added.
    int second = 0;
    w.AddFrameHook(FramePhase::Draw, [&] { ran.push_back(2); }, 5);
    w.AddFrameHook(FramePhase::Draw, [&] {
        ran.push_back(1);
        // Takes effect within the running pass: the hook with order 10 gets no turn even in the
        // first frame. In the second frame the id is already gone, and removing it again has to be
        // harmless.
        w.RemoveFrameHook(second);
    }, -1);
    second = w.AddFrameHook(FramePhase::Draw, [&] { ran.push_back(3); }, 10);
    h.Step(2);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 1, 2}));
}

TEST(Frame, TimeAdvancesScaledAndUnscaled) {
    Harness h(0.1);
    Time::SetTimeScale(0.5f);
    h.Step(10);
    // Ten frames of 0.1 s make 1.0 s of real time, and half of that at scale 0.5.
    EXPECT_NEAR(Time::time(), 0.5, 1e-5);
    EXPECT_NEAR(Time::unscaledTime(), 1.0, 1e-5);
    EXPECT_NEAR(Time::deltaTime(), 0.05f, 1e-6f);
    EXPECT_EQ(Time::frameCount(), 10);
}


Routine WaitThenMark(Wait wait, bool* done) {
    co_await wait;
    *done = true;
}

// A paused world keeps real time going (a video plays and ends) while game time stands still.
TEST(Pause, GameTimeStandsStillWhileAnyReasonIsHeld) {
    Harness h(0.1);
    World& w = h.world();
    auto* counter = GameObject::Create("c")->AddComponent<FixedCounter>();
    bool scaledDone = false, realDone = false;
    // 0.45 lies between two frame times, so rounding cannot move the frame that ends the wait.
    // Game time is 0.1 before the pause, 0.4 three frames after it and 0.5 on the fourth.
    counter->StartCoroutine(WaitThenMark(Wait::Seconds(0.45), &scaledDone));
    counter->StartCoroutine(WaitThenMark(Wait::RealSeconds(0.5), &realDone));
    h.Step();
    int fixedBefore = counter->fixed;

    w.SetPaused(PauseReason::Video, true);
    w.SetPaused(PauseReason::Away, true);
    w.SetPaused(PauseReason::Video, false);  // still away
    EXPECT_TRUE(w.paused());
    // Ten paused frames add 1.0 s of real time, enough for the 0.5 s wait, and nothing to game
    // time.
    h.Step(10);
    EXPECT_NEAR(Time::time(), 0.1, 1e-6);
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 0.1f, 1e-6f);
    EXPECT_EQ(counter->fixed, fixedBefore);
    EXPECT_EQ(counter->frames, 11);  // per-frame steps still run
    EXPECT_FALSE(scaledDone);
    EXPECT_TRUE(realDone);

    w.SetPaused(PauseReason::Away, false);
    EXPECT_FALSE(w.paused());
    h.Step(3);
    EXPECT_FALSE(scaledDone);
    h.Step();
    EXPECT_TRUE(scaledDone);
    EXPECT_NEAR(Time::time(), 0.5, 1e-6);
    // Two reasons were held, yet one line appears: the log follows the overall state, not the
    // single reasons.
    EXPECT_EQ(h.log().Count("World paused"), 1);
    EXPECT_EQ(h.log().Count("World resumed"), 1);
}

}  // namespace

namespace {

TEST(WorldDeathTest, EngineUseWithoutAWorldStopsWithAMessage) {
    ASSERT_FALSE(World::Exists());
    // A death test runs its statement in a child process, so the stop does not end this one.
    EXPECT_DEATH(World::Current(), "no World is running");
    EXPECT_DEATH(GameObject::Create("orphan"), "no World is running");
}

}  // namespace

namespace {

// Outlives the world, so the destructors can still write to it; being global, it is cleared before
// use.
std::vector<std::string> g_dropped;
struct FirstState {
    ~FirstState() { g_dropped.push_back("first"); }
};
struct SecondState {
    ~SecondState() { g_dropped.push_back("second"); }
};

TEST(WorldState, OwnedStateAndTheSettingsStoreGoWithTheWorld) {
    testing_support::TempDir dir;
    g_dropped.clear();
    {
        // A plain world instead of a harness, so that the closing brace destroys it at a known
        // point.
        World world;
        FirstState* first = &world.Owned<FirstState>();
        world.Owned<SecondState>();
        EXPECT_EQ(&world.Owned<FirstState>(), first);
        ASSERT_TRUE(PlayerPrefs::Open(dir.str()));
        PlayerPrefs::SetInt("unsaved", 1);
        EXPECT_TRUE(g_dropped.empty());
    }
    // Owned state is destroyed in reverse order of creation, so later state may still use earlier
    // state.
    EXPECT_EQ(g_dropped, (std::vector<std::string>{"second", "first"}));
    World next;
    // The 1 set under the first world is not seen here; the lookup falls back to the default
    // passed in.
    EXPECT_EQ(PlayerPrefs::GetInt("unsaved", 0), 0);
    EXPECT_EQ(PlayerPrefs::DatabasePath(), "");
}

}  // namespace
