/*
 * Steps a world frame by frame and checks what tweens do to positions, rotations and plain
 * numbers. Frames last 0.1 s, so Step(n) moves the clock by n tenths of a second, and with linear
 * easing the expected values can be worked out by hand. Several cases also count completion
 * callbacks, since value and callback can go wrong separately. Easing curves and path sampling are
 * called directly, without a world.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/object.h"
#include "engine/time.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "glm_near.h"
#include "support/harness.h"

using namespace engine;
using testing_support::Harness;

namespace {

class Tweens : public ::testing::Test {
protected:
    Harness h_{0.1};
    Transform* MakeAt(glm::vec3 p) {
        Transform* t = GameObject::Create("mover")->transform();
        t->SetPosition(p);
        return t;
    }
};

TEST_F(Tweens, LinearThreeSecondTweenIsHalfwayAtOneAndAHalfSeconds) {
    Transform* tip = MakeAt({5, 10, 0});
    int completed = 0;
    auto t = Tween::MoveY(tip, 210, 3.0f);
    t->SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    float value = 0;
    Tween::Float(0, 100, 3.0f, [&](float v) { value = v; })->SetEase(Ease::Linear);
    h_.Step(15);
    // Half of the 3 s has passed: y = 10 + (210 - 10) * 0.5 = 110.
    EXPECT_NEAR(tip->position().y, 110.0f, 1e-3f);
    EXPECT_NEAR(value, 50.0f, 1e-3f);
    EXPECT_EQ(tip->position().x, 5.0f);
    EXPECT_TRUE(t->IsActive());
    h_.Step(14);
    EXPECT_EQ(completed, 0);
    h_.Step(1);
    EXPECT_NEAR(tip->position().y, 210.0f, 1e-3f);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(t->IsComplete());
    EXPECT_FALSE(t->IsActive());
    h_.Step(5);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Tween::activeCount(), 0);
}

TEST_F(Tweens, FollowTimeScaleUnlessToldToIgnoreIt) {
    float scaled = 0, real = 0;
    Tween::Float(0, 1, 1.0f, [&](float v) { scaled = v; })->SetEase(Ease::Linear);
    Tween::Float(0, 1, 1.0f, [&](float v) { real = v; })->SetEase(Ease::Linear).SetIgnoreTimeScale(true);
    // The scale changes after both tweens have started, so it has to be read as the frames pass: 4
    // frames give 0.4 s of real time and 0.4 * 0.5 = 0.2 s of game time.
    Time::SetTimeScale(0.5f);
    h_.Step(4);
    EXPECT_NEAR(scaled, 0.2f, 1e-4f);
    EXPECT_NEAR(real, 0.4f, 1e-4f);
}

// What stops which tweens: a time scale of 0 and a video stop the game's clock only; the window
// being away stops everything.
struct Stillness {
    const char* name;
    float timeScale;
    std::optional<PauseReason> pause;
    float scaled, ignoring;  // where each tween is after 0.4 s
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Stillness; failures then show the case name instead of raw bytes.
void PrintTo(const Stillness& s, std::ostream* os) { *os << s.name; }

class TweensWhileStill : public Tweens, public ::testing::WithParamInterface<Stillness> {};

TEST_P(TweensWhileStill, MoveAsTheirClockDoes) {
    float scaled = 0, ignoring = 0;
    Tween::Float(0, 1, 1.0f, [&](float v) { scaled = v; })->SetEase(Ease::Linear);
    Tween::Float(0, 1, 1.0f, [&](float v) { ignoring = v; })->SetEase(Ease::Linear).SetIgnoreTimeScale(true);
    Time::SetTimeScale(GetParam().timeScale);
    if (GetParam().pause) h_.world().SetPaused(*GetParam().pause, true);
    h_.Step(4);
    EXPECT_NEAR(scaled, GetParam().scaled, 1e-4f);
    EXPECT_NEAR(ignoring, GetParam().ignoring, 1e-4f);
    if (!GetParam().pause) return;
    // Lifting the pause must not cause a jump: one frame later the tween that ignores the time
    // scale is at 0.4 + 0.1 = 0.5 behind a video, and at 0 + 0.1 = 0.1 after the window was away.
    h_.world().SetPaused(*GetParam().pause, false);
    h_.Step(1);
    EXPECT_NEAR(ignoring, GetParam().ignoring + 0.1f, 1e-4f) << "goes on from where it stood";
}

const Stillness kStillness[] = {
    {"TimeScaleZero", 0.0f, std::nullopt, 0.0f, 0.4f},
    {"BehindAVideo", 1.0f, PauseReason::Video, 0.0f, 0.4f},
    {"WindowAway", 1.0f, PauseReason::Away, 0.0f, 0.0f},
    {"WindowAwayAtTimeScaleZero", 0.0f, PauseReason::Away, 0.0f, 0.0f},
};

INSTANTIATE_TEST_SUITE_P(Cases, TweensWhileStill, ::testing::ValuesIn(kStillness),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Tweens, StopWithOrWithoutCompleting) {
    Transform* a = MakeAt({0, 0, 0});
    Transform* b = MakeAt({0, 0, 0});
    int doneA = 0, doneB = 0;
    auto ta = Tween::Move(a, {10, 0, 0}, 1.0f);
    ta->SetEase(Ease::Linear).OnComplete([&] { ++doneA; });
    auto tb = Tween::Move(b, {10, 0, 0}, 1.0f);
    tb->SetEase(Ease::Linear).OnComplete([&] { ++doneB; });
    h_.Step(3);
    // Both objects stand at x = 3 here. Kill() leaves its object there, while Kill(true) moves it
    // to the end value and runs the callback.
    ta->Kill();
    tb->Kill(true);
    EXPECT_THAT(a->position(), Near3(glm::vec3(3, 0, 0)));
    EXPECT_THAT(b->position(), Near3(glm::vec3(10, 0, 0)));
    EXPECT_EQ(doneA, 0);
    EXPECT_EQ(doneB, 1);
    h_.Step(10);
    EXPECT_THAT(a->position(), Near3(glm::vec3(3, 0, 0)));
    EXPECT_EQ(doneB, 1);
    tb->Kill(true);  // already over: nothing more
    EXPECT_EQ(doneB, 1);
}

TEST_F(Tweens, ATweenOnADestroyedObjectEndsWithoutCompleting) {
    Transform* t = MakeAt({0, 0, 0});
    int done = 0;
    auto tw = Tween::Move(t, {1, 1, 1}, 1.0f);
    tw->OnComplete([&] { ++done; });
    h_.Step(2);
    GameObject::Destroy(t->gameObject());
    h_.Step(20);
    EXPECT_FALSE(tw->IsActive());
    EXPECT_EQ(done, 0);
    EXPECT_EQ(Tween::KillTarget(t), 0);
}

TEST_F(Tweens, DelayAndKillingByTargetOrAll) {
    Transform* t = MakeAt({0, 0, 0});
    auto tw = Tween::Move(t, {10, 0, 0}, 1.0f);
    // The delay comes before the duration: frames 1 to 5 use up the 0.5 s, and frames 6 to 10
    // cover half of the 1 s move, from 0 to 5.
    tw->SetEase(Ease::Linear).SetDelay(0.5f);
    h_.Step(5);
    EXPECT_THAT(t->position(), Near3(glm::vec3(0, 0, 0)));
    h_.Step(5);
    EXPECT_THAT(t->position(), Near3(glm::vec3(5, 0, 0)));
    float v = 0;
    Tween::Float(0, 1, 1, [&](float x) { v = x; });
    // The number tween has no target, so only the move is hit here and the count is 1; KillAll
    // then finds the other one.
    EXPECT_EQ(Tween::KillTarget(t, true), 1);
    EXPECT_THAT(t->position(), Near3(glm::vec3(10, 0, 0)));
    EXPECT_EQ(Tween::KillAll(), 1);
    EXPECT_EQ(Tween::activeCount(), 0);
}

TEST_F(Tweens, ACompletionCallbackCanStartTheNextTween) {
    Transform* t = MakeAt({0, 0, 0});
    // The new tween arrives while the finished one is still being handled, so updating the tweens
    // must bear an addition at that moment.
    Tween::Move(t, {1, 0, 0}, 0.5f)->OnComplete([&] { Tween::Move(t, {1, 5, 0}, 0.5f)->SetEase(Ease::Linear); });
    h_.Step(5);
    EXPECT_THAT(t->position(), Near3(glm::vec3(1, 0, 0)));
    h_.Step(6);
    EXPECT_THAT(t->position(), Near3(glm::vec3(1, 5, 0)));
}

TEST(TweenPath, CatmullRomPassesThroughEveryPoint) {
    std::vector<glm::vec3> pts{{0, 0, 0}, {2, 3, 1}, {5, 0, -2}, {6, 6, 6}};
    for (int sub : {1, 4, 10}) {
        auto samples = SamplePath(pts, PathType::CatmullRom, sub);
        // Four points make three segments of sub samples each, plus the closing point. With sub =
        // 4 that is 13 samples, and point i sits at index 4 * i.
        ASSERT_EQ(samples.size(), static_cast<size_t>(sub) * 3 + 1);
        for (size_t i = 0; i < pts.size(); ++i) EXPECT_THAT(samples[i * static_cast<size_t>(sub)], Near3(pts[i])) << sub;
    }
    // Between the points the curve bends instead of running straight.
    auto samples = SamplePath(pts, PathType::CatmullRom, 10);
    glm::vec3 mid = samples[5], straight = (pts[0] + pts[1]) * 0.5f;
    EXPECT_GT(glm::length(mid - straight), 0.05f);
    EXPECT_EQ(SamplePath(pts, PathType::Linear, 10), pts);
}

TEST_F(Tweens, PathTweenVisitsItsPointsAndEndsOnTheLast) {
    Transform* cam = GameObject::Create("cam")->transform();
    std::vector<glm::vec3> pts{{0, 0, 0}, {0, 4, 4}, {0, 8, 0}};
    int done = 0;
    Tween::Path(cam, pts, 1.5f, PathType::CatmullRom, 10, Space::Local)->SetEase(Ease::Linear).OnComplete([&] { ++done; });
    // A frame need not fall on the middle point, so the nearest approach over all 15 frames is
    // kept.
    float closestToMid = 1e9f;
    for (int i = 0; i < 15; ++i) {
        h_.Step();
        closestToMid = std::min(closestToMid, glm::length(cam->localPosition() - pts[1]));
    }
    EXPECT_LT(closestToMid, 0.5f);  // frames of 0.1 s on a 1.5 s path
    EXPECT_THAT(cam->localPosition(), Near3(pts[2]));
    EXPECT_EQ(done, 1);
}

TEST_F(Tweens, RotationTakesTheShortestWay) {
    Transform* rig = GameObject::Create("rig")->transform();
    // From 350 to 10 degrees is 20 degrees through 0 and 340 the other way, so halfway along the
    // short way the angle is 0.
    rig->SetLocalEulerAngles({0, 350, 0});
    Tween::Rotate(rig, {0, 10, 0}, 1.0f, Space::Local)->SetEase(Ease::Linear);
    h_.Step(5);
    EXPECT_NEAR(rig->localEulerAngles().y, 0.0f, 0.01f);  // through 0, not through 180
    for (int i = 0; i < 5; ++i) {
        h_.Step();
        float y = rig->localEulerAngles().y;
        // Angles wrap at 360, so the short arc shows as two ranges; a value between 10 and 350
        // means the long way was taken.
        EXPECT_TRUE(y <= 10.01f || y >= 349.99f) << y;
    }
    EXPECT_NEAR(rig->localEulerAngles().y, 10.0f, 0.01f);

    rig->SetLocalEulerAngles({0, 0, 0});
    Tween::Rotate(rig, {0, -90, 0}, 1.0f)->SetEase(Ease::Linear);
    h_.Step(5);
    // Halfway to -90 is -45, which reads back as 315.
    EXPECT_NEAR(rig->eulerAngles().y, 315.0f, 0.01f);
}

struct EaseCase {
    Ease ease;
    // Expected EaseValue at 0.5. Two of the back curves leave the range 0 to 1 there: OutBack
    // gives 1.0876975 and InBack 1 - 1.0876975 = -0.0876975.
    float atHalf;
};

class Eases : public ::testing::TestWithParam<EaseCase> {};

TEST_P(Eases, StartAtZeroEndAtOneAndPassTheMiddleAsTheirCurve) {
    Ease e = GetParam().ease;
    EXPECT_NEAR(EaseValue(e, 0.0f), 0.0f, 1e-5f);
    EXPECT_NEAR(EaseValue(e, 1.0f), 1.0f, 1e-5f);
    EXPECT_NEAR(EaseValue(e, 0.5f), GetParam().atHalf, 1e-4f);
    EXPECT_NEAR(EaseValue(e, 2.0f), 1.0f, 1e-5f);  // clamped
}

INSTANTIATE_TEST_SUITE_P(Curves, Eases,
                         ::testing::Values(EaseCase{Ease::Linear, 0.5f}, EaseCase{Ease::InQuad, 0.25f},
                                           EaseCase{Ease::OutQuad, 0.75f}, EaseCase{Ease::InOutQuad, 0.5f},
                                           EaseCase{Ease::InCubic, 0.125f}, EaseCase{Ease::OutCubic, 0.875f},
                                           EaseCase{Ease::InOutCubic, 0.5f}, EaseCase{Ease::OutBack, 1.0876975f},
                                           EaseCase{Ease::InBack, -0.0876975f}, EaseCase{Ease::InOutBack, 0.5f}));

TEST(EaseBack, OutBackOvershootsBeforeSettling) {
    float peak = 0;
    for (int i = 0; i <= 100; ++i) peak = std::max(peak, EaseValue(Ease::OutBack, i / 100.0f));
    EXPECT_GT(peak, 1.05f);
}

}  // namespace
