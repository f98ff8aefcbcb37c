/*
 * Checks the kinds of wait a routine can use and the ways its owner can end it. A small routine
 * awaits whatever it is given and then counts once, so a count of 0 or 1 tells whether the wait is
 * over.
 */
#include <gtest/gtest.h>

#include "engine/object.h"
#include "engine/time.h"
#include "support/harness.h"

using namespace engine;
using testing_support::Harness;

namespace {

class Owner : public Component {};

// The wait is taken by value so that the suspended routine owns it; a reference to the caller's
// temporary would dangle after the first suspension.
Routine Mark(Wait wait, int* fired) {
    co_await std::move(wait);
    ++*fired;
}

TEST(RoutineWaits, RealSecondsRunEvenWhenGameTimeStands) {
    Harness h(0.1);
    Time::SetTimeScale(0.0f);
    auto* o = GameObject::Create("o")->AddComponent<Owner>();
    int real = 0, scaled = 0;
    o->StartCoroutine(Mark(Wait::RealSeconds(0.5), &real));
    o->StartCoroutine(Mark(Wait::Seconds(0.5), &scaled));
    // Half a second at 0.1 s a frame ends on the fifth frame, not the fourth.
    h.Step(4);
    EXPECT_EQ(real, 0);
    h.Step(1);
    EXPECT_EQ(real, 1);
    h.Step(100);
    EXPECT_EQ(scaled, 0);
}

TEST(RoutineWaits, ConditionsAreCheckedFromTheNextFrameOn) {
    Harness h;
    auto* o = GameObject::Create("o")->AddComponent<Owner>();
    bool ready = true;
    int fired = 0, whileFired = 0;
    o->StartCoroutine(Mark(Wait::Until([&] { return ready; }), &fired));
    EXPECT_EQ(fired, 0);  // even a condition that holds waits for the next frame
    h.Step();
    EXPECT_EQ(fired, 1);
    ready = false;
    // While is the opposite of Until: it holds as long as the condition is true. The lambda
    // captures by reference, so the later change of ready is seen.
    o->StartCoroutine(Mark(Wait::While([&] { return !ready; }), &whileFired));
    h.Step(5);
    EXPECT_EQ(whileFired, 0);
    ready = true;
    h.Step();
    EXPECT_EQ(whileFired, 1);
}

TEST(RoutineWaits, DeactivationAndStopAllEndRoutinesAndInactiveOwnersCannotStartThem) {
    Harness h;
    GameObject* go = GameObject::Create("o");
    auto* o = go->AddComponent<Owner>();
    int fired = 0;
    auto a = o->StartCoroutine(Mark(Wait::Seconds(1), &fired));
    auto b = o->StartCoroutine(Mark(Wait::Seconds(1), &fired));
    o->StopAllCoroutines();
    EXPECT_FALSE(a.IsRunning());
    EXPECT_FALSE(b.IsRunning());
    auto c = o->StartCoroutine(Mark(Wait::Seconds(1), &fired));
    go->SetActive(false);
    EXPECT_FALSE(c.IsRunning());
    // A refused start still returns a handle that can be asked, and it reports that nothing is
    // running.
    auto d = o->StartCoroutine(Mark(Wait::NextFrame(), &fired));
    EXPECT_FALSE(d.IsRunning());
    EXPECT_TRUE(h.log().Contains("a routine cannot start on an inactive or destroyed object"));
    // Activating the owner again does not revive the routines that its deactivation ended.
    go->SetActive(true);
    h.Step(120);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(h.world().routineCount(), 0u);
}

}  // namespace
