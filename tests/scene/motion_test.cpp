/*
 * Checks the scene components that move, scale, turn and show objects, by stepping a harness with
 * a known frame length and comparing transforms. The Bezier movers share a table, so one test body
 * holds all three kinds to the same rules on arrival, zero duration and staying put. The pulse and
 * spin tests count frames instead of seconds, and the effect tests follow a template from its
 * loading to being shown and hidden. Each harness sets up the world for its test, so it has to
 * exist before any object is created.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/particles.h"
#include "engine/register_components.h"
#include "scene/bezier_move.h"
#include "scene/bezier_util.h"
#include "scene/effect_show.h"
#include "scene/scale_change.h"
#include "scene/turn_around.h"
#include "support/harness.h"

using engine::GameObject;
using glm::vec3;

namespace {

// One mover of each kind, started by its Init on an object of its own.
struct MoverCase {
    const char* name;
    // The tests compare the object with end exactly, so it must equal the last point passed to
    // Init in begin.
    vec3 start, end;
    // Adds the mover, starts a move of seconds, returns whether it still moves.
    std::function<std::function<bool()>(GameObject*, float seconds)> begin;
};

// Each entry hides how its mover reports progress: two kinds have moving(), while the three point
// one clears hasInit on arrival. The returned check keeps a plain pointer to the component, so
// call it only while the object lives.
std::vector<MoverCase> Movers() {
    return {
        {"two points", {0, 0, 0}, {10, 0, 0},
         [](GameObject* go, float s) {
             auto* m = go->AddComponent<scene::BezierMoveTwoPoint>();
             m->Init({0, 0, 0}, {10, 0, 0}, s);
             return std::function<bool()>([m] { return m->moving(); });
         }},
        {"three points", {0, 0, 0}, {4, 0, 0},
         [](GameObject* go, float s) {
             auto* m = go->AddComponent<scene::BezierMoveThreePoint>();
             m->Init({0, 0, 0}, {2, 3, 0}, {4, 0, 0}, s);
             return std::function<bool()>([m] { return m->hasInit; });
         }},
        {"four points", {0, 0, 0}, {6, 1, 2},
         [](GameObject* go, float s) {
             auto* m = go->AddComponent<scene::BezierMoveFourPoint>();
             // The control points pull the path up and then down, and the end differs on every
             // axis, so a mixed up coordinate would show.
             m->Init({0, 0, 0}, {1, 5, 0}, {5, -5, 0}, {6, 1, 2}, s);
             return std::function<bool()>([m] { return m->moving(); });
         }},
    };
}

// Frames of 0.3 s do not divide a 1 s move: the last step is the short one that must still arrive.
TEST(BezierMovers, EachLandsExactlyOnItsEndPointAndStaysThere) {
    for (const MoverCase& c : Movers()) {
        // A fresh harness for each case. Three frames reach 0.9 s, with the move still under way,
        // and the fourth would reach 1.2 s: the mover must stop at the end point and not overshoot
        // it.
        testing_support::Harness h(0.3);
        GameObject* go = GameObject::Create(c.name);
        auto moving = c.begin(go, 1.0f);
        h.Step(3);
        EXPECT_TRUE(moving()) << c.name;
        EXPECT_NE(go->transform()->position(), c.end) << c.name;
        h.Step();
        EXPECT_EQ(go->transform()->position(), c.end) << c.name;
        EXPECT_FALSE(moving()) << c.name;
        go->transform()->SetPosition({-1, -1, -1});  // a finished mover leaves its object alone
        h.Step(2);
        EXPECT_EQ(go->transform()->position(), vec3(-1, -1, -1)) << c.name;
    }
}

// The end point is reached inside Init, before any frame. Dividing by the zero duration could give
// NaN, which equals nothing, so the exact comparison would catch it.
TEST(BezierMovers, ADurationOfZeroFinishesAtOnceOnTheEndPoint) {
    for (const MoverCase& c : Movers()) {
        testing_support::Harness h;
        GameObject* go = GameObject::Create(c.name);
        auto moving = c.begin(go, 0.0f);
        EXPECT_EQ(go->transform()->position(), c.end) << c.name;
        EXPECT_FALSE(moving()) << c.name;
        h.Step(2);
        EXPECT_EQ(go->transform()->position(), c.end) << c.name;
    }
}

TEST(BezierMovers, TwoPointsHalfwayAtHalfTime) {
    testing_support::Harness h(0.05);
    GameObject* go = GameObject::Create("m");
    go->AddComponent<scene::BezierMoveTwoPoint>()->Init({0, 0, 0}, {10, 0, 0}, 1.0f);
    // Ten frames of 0.05 s are half of the one second move, so x is 5. The tolerance covers the
    // rounding of the added up frame times.
    h.Step(10);
    EXPECT_NEAR(go->transform()->position().x, 5.0f, 1e-4f);
}

TEST(BezierMovers, ThreePointsStartsOnItsFirstPointAndEndsOnTheLastAfterItsTime) {
    testing_support::Harness h(0.1);
    GameObject* go = GameObject::Create("m");
    // Placed far from the path, so that the jump to the first point within Init can be seen.
    go->transform()->SetPosition({9, 9, 9});
    auto* m = go->AddComponent<scene::BezierMoveThreePoint>();
    m->Init({1, 0, 0}, {2, 4, 0}, {3, 0, 0}, 2.0f);
    EXPECT_EQ(go->transform()->position(), vec3(1, 0, 0));
    // 19 frames of 0.1 s make 1.9 s of 2, so the move is still on; the twentieth ends it.
    h.Step(19);
    EXPECT_TRUE(m->hasInit);
    h.Step();
    EXPECT_EQ(go->transform()->position(), vec3(3, 0, 0));
    EXPECT_FALSE(m->hasInit);
}

TEST(BezierMovers, DisablingTheThreePointMoverEndsItsMove) {
    testing_support::Harness h(0.1);
    GameObject* go = GameObject::Create("m");
    auto* m = go->AddComponent<scene::BezierMoveThreePoint>();
    m->Init({0, 0, 0}, {1, 1, 0}, {2, 0, 0}, 1.0f);
    h.Step(3);
    // Switching the component off has to drop the move, not just suspend it. Otherwise switching
    // it on again would carry on towards (2, 0, 0) during the 20 frames below, which last twice as
    // long as the move.
    m->SetEnabled(false);
    m->SetEnabled(true);
    vec3 stopped = go->transform()->position();
    h.Step(20);
    EXPECT_EQ(go->transform()->position(), stopped);
}

// Components run from the moment they are added, so without an Init each of them must leave the
// transform alone and not drag it to a default point such as the origin.
TEST(BezierMovers, AMoverGivenNothingLeavesItsObjectWhereItIs) {
    testing_support::Harness h;
    GameObject* go = GameObject::Create("m");
    go->transform()->SetPosition({3, 4, 5});
    go->AddComponent<scene::BezierMoveTwoPoint>();
    go->AddComponent<scene::BezierMoveFourPoint>();
    go->AddComponent<scene::BezierMoveThreePoint>();
    h.Step(5);
    EXPECT_EQ(go->transform()->position(), vec3(3, 4, 5));
}

TEST(BezierUtil, GetBeizerListLeavesOutTheStartAndLogsEachPoint) {
    testing_support::Harness h;
    auto points = scene::BezierUtil::GetBeizerList({0, 0, 0}, {1, 1, 0}, {2, 0, 0}, 2);
    // Two points mean t = 0.5 and t = 1. At 0.5 the weights are 0.25, 0.5 and 0.25, which gives x
    // = 0.5 × 1 + 0.25 × 2 = 1 and y = 0.5 × 1 = 0.5; at 1 it is the end point. The start, t = 0,
    // is left out.
    EXPECT_EQ(points, (std::vector<vec3>{{1, 0.5f, 0}, {2, 0, 0}}));
    EXPECT_EQ(h.log().Texts(), (std::vector<std::string>{"(1.0, 0.5, 0.0)", "(2.0, 0.0, 0.0)"}));
    EXPECT_TRUE(scene::BezierUtil::GetBeizerList({0, 0, 0}, {1, 1, 0}, {2, 0, 0}, 0).empty());
}

TEST(ScaleChange, PulsesBetweenItsBoundsOneStepPerFrame) {
    testing_support::Harness h;
    GameObject* go = GameObject::Create("pulse");
    auto* pulse = go->AddComponent<scene::ScaleChange>();
    // The bounds lie between the steps of 0.1, so rounding cannot shift the frame on which the
    // pulse turns.
    pulse->m_targetScaleMin = 0.95f;
    pulse->m_targetScaleMax = 1.45f;
    std::vector<float> seen;
    for (int i = 0; i < 12; ++i) {
        h.Step();
        seen.push_back(go->transform()->localScale().x);
    }
    // The scale turns only after it has passed a bound: 1.4 is still below 1.45, so it goes on to
    // 1.5 and then back, and likewise down to 0.9 before rising again.
    std::vector<float> expected = {1.1f, 1.2f, 1.3f, 1.4f, 1.5f, 1.4f, 1.3f, 1.2f, 1.1f, 1.0f, 0.9f, 1.0f};
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], expected[i], 1e-4f) << "frame " << i + 1;
    // A direction of 0 holds the scale where it is, here at the last value of 1.0.
    pulse->m_dir = 0;
    h.Step(3);
    EXPECT_NEAR(go->transform()->localScale().x, 1.0f, 1e-4f);
}

TEST(TurnAround, SpinsAboutTheVerticalAxisFromItsStartingAngles) {
    testing_support::Harness h;
    GameObject* go = GameObject::Create("spin");
    go->transform()->SetLocalEulerAngles({30, 10, 0});
    go->AddComponent<scene::TurnAround>()->m_rotatespeed = 2.0f;
    // Ten frames at 2 degrees each add 20 to the starting 10, so y becomes 30 while x keeps its
    // own 30. The speed is per frame, not per second.
    h.Step(10);
    vec3 angles = go->transform()->localEulerAngles();
    EXPECT_NEAR(angles.x, 30.0f, 1e-3f);
    EXPECT_NEAR(angles.y, 30.0f, 1e-3f);
}

// The Motion scene's sparkle: a looping particle template of the built-in resources.
class EffectShowTest : public ::testing::Test {
protected:
    void SetUp() override { engine::RegisterComponents(); }
    // Path and flag are set after the component is added but before the first frame, because the
    // effect is loaded during that step. The holder stands away from the origin, so a test can
    // tell whether the effect appears at its place.
    scene::EffectShow* Make(const std::string& path, bool showOnLoad) {
        GameObject* go = GameObject::Create("holder");
        go->transform()->SetPosition({5, 6, 7});
        auto* e = go->AddComponent<scene::EffectShow>();
        e->m_path = path;
        e->m_ShowOnLoad = showOnLoad;
        h.Step();
        return e;
    }
    testing_support::Harness h;
};

TEST_F(EffectShowTest, ShowStartsAndStopsTheParticlesOnlyWhenThatChangesSomething) {
    scene::EffectShow* e = Make("Prefabs/Effects/Sparkle", false);
    ASSERT_TRUE(e->m_effectNode);
    ASSERT_TRUE(e->m_effectParticle);
    EXPECT_EQ(e->m_effectNode->transform()->parent(), e->transform());
    EXPECT_EQ(e->m_effectNode->transform()->position(), vec3(5, 6, 7));
    EXPECT_FALSE(e->m_effectNode->activeSelf());

    e->Show(true);
    EXPECT_TRUE(e->m_effectNode->activeSelf());
    EXPECT_TRUE(e->m_effectParticle->isPlaying());
    h.Step(10);
    float time = e->m_effectParticle->time();
    e->Show(true);  // already playing: not restarted
    // A restart would set the time back to the beginning, so an equal time shows that the second
    // call left the particles running.
    EXPECT_EQ(e->m_effectParticle->time(), time);

    e->Show(false);
    // Hiding stops new particles but leaves the node active, so those already in the air can fade
    // out.
    EXPECT_FALSE(e->m_effectParticle->isEmitting());
    EXPECT_TRUE(e->m_effectNode->activeSelf());
    e->Show(false);
    EXPECT_FALSE(e->m_effectParticle->isPlaying());
}

// With no particle system to start or stop, the node's active state is the only switch, so here
// hiding takes effect at once.
TEST_F(EffectShowTest, AnEffectWithoutParticlesIsShownByActivatingIt) {
    scene::EffectShow* e = Make("Prefabs/texttips", true);
    ASSERT_TRUE(e->m_effectNode);
    ASSERT_FALSE(e->m_effectParticle);
    EXPECT_TRUE(e->m_effectNode->activeSelf());
    e->Show(false);
    EXPECT_FALSE(e->m_effectNode->activeSelf());
    e->Show(true);
    EXPECT_TRUE(e->m_effectNode->activeSelf());
}

TEST_F(EffectShowTest, AMissingTemplateLeavesNoEffectAndShowDoesNothing) {
    scene::EffectShow* e = Make("Prefabs/Effects/Nothing", true);
    EXPECT_FALSE(e->m_effectNode);
    // Must be harmless with no node to act on, and must not create one either.
    e->Show(true);
    EXPECT_EQ(e->transform()->childCount(), 0);
    scene::EffectShow* none = Make("", true);
    EXPECT_FALSE(none->m_effectNode);
}

}  // namespace
