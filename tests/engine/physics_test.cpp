/*
 * Checks ray casts against box and sphere colliders, the camera's conversions between world,
 * viewport and screen, and rigid bodies moved in fixed steps. The ray tests line shapes up along
 * +z so that distances can be read from their sizes. The camera tests hang the camera on a turned,
 * shifted parent, so a conversion that ignored the parent would fail. Screen rays tie the two
 * together: a point projected to the screen must be hit again by the ray through it.
 */
#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/time.h"
#include "glm_near.h"
#include "support/harness.h"

using namespace engine;
using testing_support::Harness;

namespace {

class Raycasts : public ::testing::Test {
protected:
    // Along +z from the origin the faces are met at 4.5 (5 less half of 1), 6.5 (the ball at 7
    // with radius 0.5) and 9 (10 less half of 2). The box named aside spans x from 2.5 to 3.5 and
    // stays clear of that ray.
    void SetUp() override {
        near_ = Box("near", {0, 0, 5}, {1, 1, 1});
        sphere_ = GameObject::Create("ball")->AddComponent<SphereCollider>();
        sphere_->transform()->SetPosition({0, 0, 7});
        Box("far", {0, 0, 10}, {2, 2, 2});
        Box("aside", {3, 0, 2}, {1, 1, 1});
    }
    BoxCollider* Box(const char* name, glm::vec3 at, glm::vec3 size) {
        auto* b = GameObject::Create(name)->AddComponent<BoxCollider>();
        b->transform()->SetPosition(at);
        b->size = size;
        return b;
    }
    // Members are built before SetUp runs, so the world exists by the time the colliders are
    // created in it.
    Harness h_;
    BoxCollider* near_ = nullptr;
    SphereCollider* sphere_ = nullptr;
};

TEST_F(Raycasts, HitTheNearestColliderWithinTheMaximumDistance) {
    Ray ray({0, 0, 0}, {0, 0, 2});  // the direction is normalised
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(ray, hit, 100));
    EXPECT_EQ(hit.gameObject()->name(), "near");
    // The distance is in world units. Measured in multiples of the given direction, which has
    // length 2, it would be 2.25.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_THAT(hit.point, Near3(glm::vec3(0, 0, 4.5f)));
    EXPECT_THAT(hit.normal, Near3(glm::vec3(0, 0, -1)));

    // The limit is inclusive: a surface exactly at the maximum distance still counts.
    EXPECT_TRUE(Physics::Raycast(ray, hit, 4.5f));
    EXPECT_FALSE(Physics::Raycast(ray, hit, 4.4f));  // everything lies beyond

    // The hits come back sorted by distance, nearest first, and not in the order the colliders
    // were made.
    auto all = Physics::RaycastAll(ray, 100);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].gameObject()->name(), "near");
    EXPECT_EQ(all[1].gameObject()->name(), "ball");
    EXPECT_NEAR(all[1].distance, 6.5f, 1e-4f);
    EXPECT_EQ(all[2].gameObject()->name(), "far");
    EXPECT_NEAR(all[2].distance, 9.0f, 1e-4f);
    EXPECT_EQ(Physics::RaycastAll(ray, 7.0f).size(), 2u);

    // Disabled, inactive, trigger and destroyed colliders take no part.
    near_->SetEnabled(false);
    ASSERT_TRUE(Physics::Raycast(ray, hit, 100));
    EXPECT_EQ(hit.gameObject()->name(), "ball");
    sphere_->isTrigger = true;
    ASSERT_TRUE(Physics::Raycast(ray, hit, 100));
    EXPECT_EQ(hit.gameObject()->name(), "far");
    GameObject::Find("far")->SetActive(false);
    EXPECT_FALSE(Physics::Raycast(ray, hit, 100));
    // The box is enabled again first, so that the miss which follows comes from its destruction
    // and not from its being disabled.
    near_->SetEnabled(true);
    GameObject::DestroyImmediate(near_->gameObject());
    EXPECT_FALSE(Physics::Raycast(ray, hit, 100));
}

TEST_F(Raycasts, RotatedAndScaledShapes) {
    // The loop runs over a copy of the list, so it does not depend on what SetEnabled does to the
    // list of colliders.
    for (auto* c : std::vector<Collider*>(Collider::All())) c->SetEnabled(false);
    // A unit box turned 45 degrees about y and stretched along its own x.
    BoxCollider* b = Box("turned", {0, 0, 10}, {1, 1, 1});
    b->transform()->SetLocalEulerAngles({0, 45, 0});
    b->transform()->SetLocalScale({4, 1, 1});
    RaycastHit hit;
    // Along its long diagonal axis the ray meets it 2 units before the centre.
    glm::vec3 axis = b->transform()->right();
    // The ray starts 20 units before the centre. The half length is 0.5 * 4 = 2, so it meets the
    // end face after 18, and the normal points back along the ray.
    ASSERT_TRUE(Physics::Raycast(Ray(glm::vec3(0, 0, 10) - axis * 20.0f, axis), hit, 100));
    EXPECT_NEAR(hit.distance, 18.0f, 1e-3f);
    EXPECT_THAT(hit.normal, Near3(-axis));
    // A ray that starts inside misses, as does one that points away.
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 10}, {0, 0, 1}), hit, 100));
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, -1}), hit, 100));

    b->SetEnabled(false);
    auto* s = GameObject::Create("big ball")->AddComponent<SphereCollider>();
    // The scale acts on the centre offset as well as on the radius: the ball has radius 3 around
    // (0, 3, 20). A ray at height 3 meets it at 20 - 3 = 17, and one at 6.1 passes just over its
    // top at 6.
    s->radius = 1;
    s->center = {0, 1, 0};
    s->transform()->SetPosition({0, 0, 20});
    s->transform()->SetLocalScale({3, 3, 3});
    ASSERT_TRUE(Physics::Raycast(Ray({0, 3, 0}, {0, 0, 1}), hit, 100));
    EXPECT_NEAR(hit.distance, 17.0f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast(Ray({0, 6.1f, 0}, {0, 0, 1}), hit, 100));
}

class Cameras : public ::testing::Test {
protected:
    void SetUp() override {
        // A portrait screen, with width and height well apart, so mixing up the two would show.
        h_.world().SetScreenSize(1080, 1920);
        GameObject* rig = GameObject::Create("cameraroot");
        rig->transform()->SetPosition({4, 5, -6});
        rig->transform()->SetLocalEulerAngles({0, 30, 0});
        cam_ = GameObject::Create("Main Camera", rig->transform())->AddComponent<Camera>();
        cam_->transform()->SetLocalPosition({0, 2, -10});
        cam_->transform()->SetLocalEulerAngles({20, 0, 0});
    }
    Harness h_;
    Camera* cam_ = nullptr;
};

TEST_F(Cameras, WorldToScreenToWorldRoundTrip) {
    for (glm::vec3 p : {glm::vec3(0, 0, 0), glm::vec3(10, -3, 25), glm::vec3(-7, 12, 4)}) {
        // The z of a screen point is the depth ahead of the camera in world units.
        // ScreenToWorldPoint needs it to find the way back, since x and y alone describe a whole
        // ray.
        glm::vec3 s = cam_->WorldToScreenPoint(p);
        EXPECT_GT(s.z, 0.0f);
        EXPECT_THAT(cam_->ScreenToWorldPoint(s), NearVec(p, 1e-3f));
        glm::vec3 v = cam_->WorldToViewportPoint(p);
        EXPECT_THAT(cam_->ViewportToScreenPoint(v), NearVec(s, 1e-2f));
    }
    // Straight ahead is the middle of the screen; the top edge is half the field of view up.
    Transform* t = cam_->transform();
    glm::vec3 ahead = t->position() + t->forward() * 10.0f;
    EXPECT_THAT(cam_->WorldToScreenPoint(ahead), NearVec(glm::vec3(540, 960, 10), 1e-2f));
    // At a depth of 10 the top edge is 10 * tan(30 degrees), about 5.77, above the axis. It lands
    // at y = 1920, so screen y counts from the bottom.
    glm::vec3 top = t->position() + t->forward() * 10.0f + t->up() * (10.0f * std::tan(glm::radians(30.0f)));
    EXPECT_NEAR(cam_->WorldToScreenPoint(top).y, 1920.0f, 0.05f);
    EXPECT_NEAR(cam_->WorldToViewportPoint(top).y, 1.0f, 1e-4f);
}

TEST_F(Cameras, ScreenPointRaysFindWhatIsDrawnThere) {
    auto* ball = GameObject::Create("target")->AddComponent<SphereCollider>();
    ball->transform()->SetPosition({20, -4, 30});
    glm::vec3 s = cam_->WorldToScreenPoint(ball->transform()->position());
    Ray ray = cam_->ScreenPointToRay(glm::vec2(s));
    // The ray starts on the near plane, 0.3 ahead of the camera, and not at the camera itself. Off
    // the axis the slanted way to that plane is longer, hence the division by the cosine of the
    // angle.
    EXPECT_NEAR(glm::length(ray.origin - cam_->transform()->position()), 0.3f / glm::dot(ray.direction, cam_->transform()->forward()), 1e-3f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(ray, hit, 100));
    EXPECT_EQ(hit.collider, ball);
    // The ball's surface is at least s.z - 0.8 from the ray's origin (0.3 for the near plane and
    // 0.5 for the radius), so a limit of s.z - 1 falls short of it.
    EXPECT_FALSE(Physics::Raycast(ray, hit, s.z - 1.0f));
    // Input positions count from the top: the same pixel seen by the pointer.
    glm::vec2 fromInput = ScreenPointFromInput({s.x, 1920.0f - s.y});
    EXPECT_THAT(fromInput, NearVec(glm::vec2(s), 1e-3f));
}

TEST_F(Cameras, MainIsTheOneNamedMainCameraElseTheFirst) {
    GameObject::Create("Side")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), cam_);
    // A disabled camera is passed over even if it has the name, so the other one takes its place.
    cam_->SetEnabled(false);
    ASSERT_NE(Camera::main(), nullptr);
    EXPECT_EQ(Camera::main()->name(), "Side");
    GameObject::DestroyImmediate(Camera::main()->gameObject());
    // The named camera still exists but is disabled, and it is not used as a last resort.
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST(Rigidbodies, MoveByTheirVelocityInFixedSteps) {
    // A frame of 0.05 s holds two and a half fixed steps, so the remainder has to carry over
    // between frames. If it were dropped, 20 frames would give 40 steps and the body would reach
    // only x = 0.8.
    Harness h(0.05);
    Time::SetFixedDeltaTime(0.02f);
    auto* body = GameObject::Create("body")->AddComponent<Rigidbody>();
    body->velocity = {1, 0, 2};
    auto* falling = GameObject::Create("falling")->AddComponent<Rigidbody>();
    falling->useGravity = true;
    auto* still = GameObject::Create("kinematic")->AddComponent<Rigidbody>();
    still->isKinematic = true;
    still->velocity = {5, 5, 5};
    h.Step(20);  // 50 fixed steps of 0.02 s
    EXPECT_THAT(body->transform()->position(), NearVec(glm::vec3(1, 0, 2), 1e-4f));
    EXPECT_NEAR(falling->velocity.y, -9.81f, 1e-3f);
    // One second of free fall is about 4.9 units; the loose bound allows for the error of moving
    // in steps.
    EXPECT_LT(falling->transform()->position().y, -4.0f);
    // A kinematic body stays put even though it has a velocity.
    EXPECT_THAT(still->transform()->position(), Near3(glm::vec3(0)));
    // This mode adds the vector straight to the velocity, and at once: no step runs before the
    // check.
    body->AddForce({0, 3, 0}, Rigidbody::ForceMode::VelocityChange);
    EXPECT_THAT(body->velocity, Near3(glm::vec3(1, 3, 2)));
}

}  // namespace
