#pragma once
// Particle systems: emit for a duration (looping or once), particles live out their lifetime.
// Playing or stopping with children reaches every system below in the hierarchy. Particles are
// drawn as fading dots through the main camera, by the object's ParticleSystemRenderer in its
// place of the drawing order.
#include <glm/glm.hpp>

#include <random>
#include <vector>

#include "engine/canvas.h"
#include "engine/object.h"

namespace engine {

class Camera;

class ParticleSystem : public Component {
public:
    float duration = 5.0f;
    bool loop = true;
    bool playOnAwake = true;
    float startLifetime = 1.0f;
    float startSpeed = 5.0f;
    float startSize = 0.2f;      // world units
    float emissionRate = 10.0f;  // particles per second
    int burst = 0;               // particles emitted at once when a cycle starts
    int maxParticles = 100;
    Color startColor;

    void Play(bool withChildren = true);
    // Stops emitting; the particles still alive live out their lifetime unless cleared.
    void Stop(bool withChildren = true, bool clear = false);
    void Clear(bool withChildren = true);
    void Emit(int count);

    // Playing from Play until stopped, or, without loop, until the last particle of the cycle dies.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    bool isStopped() const { return !playing_ && particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float time() const { return time_; }  // into the current cycle

    void ReadFields(const Fields& fields) override;
    void Awake() override;
    void Update() override;
    // Screen points of camera have their origin at the bottom left; the canvas's at the top left.
    void Draw(Canvas& canvas, const Camera& camera, float screenHeight) const;

private:
    struct Particle {
        glm::vec3 position;
        glm::vec3 velocity;
        float age;
        float lifetime;
    };
    std::vector<ParticleSystem*> Family(bool withChildren);
    void Simulate(float dt);

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    float time_ = 0.0f;
    float emitDebt_ = 0.0f;  // fractional particles carried to the next frame
    std::minstd_rand rng_{12345};  // its own stream: effects must not move the game's draws
};

}  // namespace engine
