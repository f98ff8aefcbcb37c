/*
 * Drives the game camera with dispatcher events and direct calls, then checks where its two
 * transforms end up. The rig follows a target and turns, while the inner camera, its child, eases
 * between local offsets, so tests read the two apart. An event picks an offset and the move then
 * runs over later frames, which is why tests send, step the harness and compare. A newer move
 * replaces the one under way. After a victory flight the target's yaw is added to m_SucessAngles,
 * which keeps the sum for the next victory.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/events.h"
#include "scene/game_camera.h"
#include "support/harness.h"

using engine::EventDispatcher;
using engine::GameObject;
using scene::GameCamera;

namespace {

class GameCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* rig = GameObject::Create("cameraroot");
        inner = GameObject::Create("Main Camera", rig->transform())->transform();
        cam = rig->AddComponent<GameCamera>();
        cam->m_MainCamera = engine::Ref<engine::Transform>(inner);
        // The offsets all differ, so the final position tells which one an event chose.
        cam->m_OrgPos = {0, 6, -10};
        cam->m_RolePosition = {0, 5, -8};
        cam->m_CarPosition = {0, 7, -12};
        cam->m_BulldozerCarPosition = {0, 9, -15};
        cam->m_SkillPosition = {0, 12, -6};
        cam->m_SucessPosition = {0, 3, 6};
        cam->m_SucessMidPosition = {6, 4, 0};
        cam->m_SucessAngles = {0, 10, 0};
        h.Step();
    }
    glm::vec3 camPos() const { return inner->localPosition(); }
    // Steps frame by frame until the inner camera moves; its position before the move.
    glm::vec3 StepUntilMoved(int maxFrames = 600) {
        // Compares exactly, so even a tiny step ends the loop. If nothing moves within maxFrames
        // the unchanged position comes back, and the caller has to check that a move happened.
        glm::vec3 before = camPos();
        for (int i = 0; i < maxFrames && camPos() == before; ++i) {
            before = camPos();
            h.Step();
        }
        return before;
    }
    static void ExpectNear(glm::vec3 a, glm::vec3 b, float tol) {
        EXPECT_NEAR(a.x, b.x, tol);
        EXPECT_NEAR(a.y, b.y, tol);
        EXPECT_NEAR(a.z, b.z, tol);
    }

    testing_support::Harness h{1.0 / 60.0};
    engine::Transform* inner = nullptr;
    GameCamera* cam = nullptr;
};

TEST_F(GameCameraTest, PrepareResetsTheTurnAndMovesToTheStartOffset) {
    cam->transform()->SetLocalEulerAngles({0, 45, 0});
    EventDispatcher::Send("GAME_MSG_PREPAREGAME");
    EXPECT_NEAR(glm::length(cam->transform()->localEulerAngles()), 0.0f, 1e-3f);
    h.StepSeconds(3.0);
    ExpectNear(camPos(), cam->m_OrgPos, 1e-3f);
}

TEST_F(GameCameraTest, ASecondEventStopsTheFirstMoveAndStartsFromWhereTheCameraIs) {
    EventDispatcher::Send("GAME_MSG_GETOFFCARCAMERA");
    h.StepSeconds(0.2);
    glm::vec3 mid = camPos();
    ASSERT_NE(mid, glm::vec3(0.0f));
    EventDispatcher::Send("GAME_MSG_SKILLREADY");
    glm::vec3 from = StepUntilMoved();
    // The new move must begin at mid without a jump, and its first step covers a quarter of the
    // way from there to m_SkillPosition.
    EXPECT_EQ(from, mid);
    ExpectNear(camPos(), glm::mix(mid, cam->m_SkillPosition, 0.25f), 1e-5f);
    h.StepSeconds(3.0);  // the first move would have pulled it back to the role offset
    ExpectNear(camPos(), cam->m_SkillPosition, 1e-3f);
    EXPECT_TRUE(h.log().Contains("GetOffCar"));
    EXPECT_TRUE(h.log().Contains("SkillReady"));
}

TEST_F(GameCameraTest, SkillReleaseWaitsThenMovesATenthPerStepForOneSecond) {
    inner->SetLocalPosition(cam->m_SkillPosition);
    double sent = h.world().time().time;
    EventDispatcher::Send("GAME_MSG_SKILLRELEASE");
    h.StepSeconds(1.45);
    EXPECT_EQ(camPos(), cam->m_SkillPosition);
    StepUntilMoved();
    EXPECT_GE(h.world().time().time - sent, 1.5 - 1e-6);
    // From (0, 12, -6) towards (0, 7, -12) a tenth of the way is (0, 11.5, -6.6).
    ExpectNear(camPos(), glm::mix(cam->m_SkillPosition, cam->m_CarPosition, 0.1f), 1e-5f);
    h.StepSeconds(2.0);
    // 40 steps of 0.025 s (41 when the float count falls short), each a tenth of the way.
    float start = glm::length(cam->m_SkillPosition - cam->m_CarPosition);
    float left = glm::length(camPos() - cam->m_CarPosition) / start;
    // 0.9^40 is about 0.0148 and 0.9^41 about 0.0133, so of the 7.8 units between the offsets 0.10
    // to 0.12 remain: the move ends on time, not on arrival.
    EXPECT_LE(left, std::pow(0.9f, 40.0f) * 1.001f);
    EXPECT_GE(left, std::pow(0.9f, 41.0f) * 0.999f);
}

TEST_F(GameCameraTest, GetOnCarUsesTheBulldozerOffsetOnlyForTypeFour) {
    for (int type = 0; type <= 4; ++type) {
        // Types 0 to 3 share one end point; without this reset a later pass would succeed even if
        // its event moved nothing.
        inner->SetLocalPosition(glm::vec3(0.0f));
        EventDispatcher::Send("GAME_MSG_GETONCARCAMERA", type);
        h.StepSeconds(3.0);
        ExpectNear(camPos(), type == 4 ? cam->m_BulldozerCarPosition : cam->m_CarPosition, 1e-3f);
        EXPECT_TRUE(h.log().Contains("GetOnCar:" + std::to_string(type)));
    }
}

TEST_F(GameCameraTest, FollowsAQuarterOfTheWayPerPhysicsStepUntilStopped) {
    GameObject* target = GameObject::Create("target");
    target->transform()->SetPosition({8, 0, 4});
    EventDispatcher::Send("GAME_MSG_UPDATECAMERATAR", target);
    // One direct call shows a single step: a quarter of (8, 0, 4) is (2, 0, 1).
    cam->UpdatePosition();
    ExpectNear(cam->transform()->position(), {2, 0, 1}, 1e-5f);
    h.StepSeconds(1.0);
    ExpectNear(cam->transform()->position(), {8, 0, 4}, 1e-3f);

    EventDispatcher::Send("GAME_MSG_STOPUPDATECAMERA");
    target->transform()->SetPosition({-8, 0, 0});
    h.StepSeconds(0.5);
    ExpectNear(cam->transform()->position(), {8, 0, 4}, 1e-3f);

    EventDispatcher::Send("GAME_MSG_UPDATECAMERATAR", target);
    // The cast makes Send deduce GameObject*, as in the call above; a bare nullptr would be passed
    // as std::nullptr_t.
    EventDispatcher::Send("GAME_MSG_UPDATECAMERATAR", static_cast<GameObject*>(nullptr));
    EXPECT_FALSE(cam->m_TargetTran);
}

TEST_F(GameCameraTest, AVictoryWithoutATargetDoesNothing) {
    inner->SetLocalPosition({1, 2, 3});
    EventDispatcher::Send("GAME_MSG_GAMESUCESS");
    h.StepSeconds(3.0);
    EXPECT_EQ(camPos(), glm::vec3(1, 2, 3));
    EXPECT_EQ(cam->m_SucessAngles, glm::vec3(0, 10, 0));
}

TEST_F(GameCameraTest, EachVictoryFliesThePathThenAddsTheTargetsYawAndTurns) {
    GameObject* target = GameObject::Create("target");
    target->transform()->SetLocalEulerAngles({0, 30, 0});
    cam->SetTargetTran(target->transform());
    inner->SetLocalPosition({0, 6, -10});

    EventDispatcher::Send("GAME_MSG_GAMESUCESS");
    h.StepSeconds(0.75);
    EXPECT_NE(camPos(), glm::vec3(0, 6, -10));
    EXPECT_EQ(cam->m_SucessAngles.y, 10.0f);  // the yaw is added when the path ends
    // At 1.65 s after the event the path is over and the target's 30 has been added to the 10 set
    // in SetUp; the rig has turned to 40 a little later.
    h.StepSeconds(0.9);
    ExpectNear(camPos(), cam->m_SucessPosition, 1e-3f);
    EXPECT_FLOAT_EQ(cam->m_SucessAngles.y, 40.0f);
    h.StepSeconds(1.2);
    EXPECT_NEAR(cam->transform()->localEulerAngles().y, 40.0f, 0.05f);

    EventDispatcher::Send("GAME_MSG_GAMESUCESS");
    // Long enough for flight and turn together. The sum goes on from 40, so 40 + 30 gives 70.
    h.StepSeconds(2.8);
    EXPECT_FLOAT_EQ(cam->m_SucessAngles.y, 70.0f);
    EXPECT_NEAR(cam->transform()->localEulerAngles().y, 70.0f, 0.05f);
}

TEST_F(GameCameraTest, DestroyedItHearsNoMoreEvents) {
    GameObject::Destroy(cam->gameObject());
    h.Step();
    EXPECT_FALSE(EventDispatcher::HasListener("GAME_MSG_PREPAREGAME"));
    EventDispatcher::Send("GAME_MSG_GETONCARCAMERA", 4);
    EXPECT_FALSE(h.log().Contains("GetOnCar:4"));
}

}  // namespace
