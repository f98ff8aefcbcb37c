/*
 * Checks when a particle system plays, emits and counts as stopped, alone and through its
 * children. These are separate states: emission can be over while particles still live, and the
 * tests step the world frame by frame to catch each change. Systems come from one helper with
 * short, fixed timings, so frame counts can be worked out by hand.
 */
#include <gtest/gtest.h>

#include "engine/object.h"
#include "engine/particles.h"
#include "support/harness.h"

using namespace engine;
using testing_support::Harness;

namespace {

class Particles : public ::testing::Test {
protected:
    // With frames of 0.1 s these settings emit about two particles a frame for ten frames, and
    // each particle lives for about five. The Stop comes before the settings because the new
    // system is already playing; its second argument drops the particles at once.
    ParticleSystem* Make(const char* name, Transform* parent = nullptr) {
        auto* go = GameObject::Create(name, parent);
        auto* p = go->AddComponent<ParticleSystem>();
        p->Stop(false, true);  // made playing on awake; the tests start them
        p->loop = false;
        p->duration = 1.0f;
        p->startLifetime = 0.5f;
        p->emissionRate = 20.0f;
        return p;
    }
    Harness h_{0.1};
};

TEST_F(Particles, PlayAndStopReachTheChildrenWhenAsked) {
    ParticleSystem* root = Make("fx");
    ParticleSystem* child = Make("sparks", root->transform());
    ParticleSystem* grandchild = Make("smoke", child->transform());
    // With false only this system starts; without an argument Play reaches the children and their
    // children too.
    root->Play(false);
    EXPECT_TRUE(root->isPlaying());
    EXPECT_FALSE(child->isPlaying());
    root->Play();
    EXPECT_TRUE(child->isPlaying());
    EXPECT_TRUE(grandchild->isPlaying());
    h_.Step(3);
    EXPECT_GT(grandchild->particleCount(), 0);
    child->Stop();  // this one and below
    EXPECT_TRUE(root->isPlaying());
    EXPECT_FALSE(child->isPlaying());
    EXPECT_FALSE(grandchild->isEmitting());
    EXPECT_FALSE(grandchild->isStopped());  // its particles live on
    // Six frames are 0.6 s, longer than the lifetime of 0.5 s, so the last particle has died.
    h_.Step(6);
    EXPECT_TRUE(grandchild->isStopped());
    root->Stop(true, true);
    EXPECT_EQ(root->particleCount(), 0);
    EXPECT_TRUE(root->isStopped());
}

TEST_F(Particles, AOneShotStopsPlayingWhenItsLastParticleDiesAndALoopGoesOn) {
    ParticleSystem* once = Make("once");
    ParticleSystem* looping = Make("looping");
    looping->loop = true;
    once->Play();
    looping->Play();
    h_.Step(10);  // the duration: emitting ends
    EXPECT_FALSE(once->isEmitting());
    // Running out of duration ends the emitting but not the playing, which lasts until the last
    // particle is gone.
    EXPECT_TRUE(once->isPlaying());
    EXPECT_GT(once->particleCount(), 0);
    h_.Step(6);  // the lifetime
    EXPECT_FALSE(once->isPlaying());
    EXPECT_EQ(once->particleCount(), 0);
    EXPECT_TRUE(looping->isPlaying());
    EXPECT_TRUE(looping->isEmitting());
    EXPECT_LE(looping->particleCount(), looping->maxParticles);
    // The steady count is about 20 * 0.5 = 10, so 8 leaves room for particles born or dying on
    // either side of a step.
    EXPECT_GE(looping->particleCount(), 8);  // 20 a second for half a second of lifetime
}

TEST_F(Particles, PlayOnAwakeStartsAtCreation) {
    auto* p = GameObject::Create("auto")->AddComponent<ParticleSystem>();
    EXPECT_TRUE(p->isPlaying());
    auto* q = GameObject::Create("manual");
    // The object is made inactive so that the flag can be cleared before the component awakes; on
    // an active object it would start playing inside AddComponent.
    q->SetActive(false);
    auto* off = q->AddComponent<ParticleSystem>();
    off->playOnAwake = false;
    q->SetActive(true);
    EXPECT_FALSE(off->isPlaying());
}

}  // namespace
