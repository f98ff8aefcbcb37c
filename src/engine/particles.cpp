/*
 * Spawns particles at the object's position and moves them in world space, so those already in
 * flight do not follow the object. Update feeds the frame's time to Simulate, which ages and
 * removes old particles before it spawns new ones through Emit; Draw only reads the result. Two
 * flags carry the state: emitting_ means the cycle still spawns, and playing_ can outlast it while
 * particles remain.
 */
#include "engine/particles.h"

#include "engine/renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/camera.h"
#include "engine/content_limits.h"
#include "engine/engine_ui.h"
#include "engine/log.h"
#include "engine/template.h"
#include "engine/time.h"
#include "engine/world.h"

namespace engine {

std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) {
    if (!withChildren) return {this};
    return gameObject()->GetComponentsInChildren<ParticleSystem>(true);
}

void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* p : Family(withChildren)) {
        // Only a system still emitting is left alone; one that is just waiting for its last
        // particles to die starts a new cycle.
        if (p->playing_ && p->emitting_) continue;
        p->playing_ = p->emitting_ = true;
        p->time_ = 0.0f;
        p->emitDebt_ = 0.0f;
        p->Emit(p->burst);
    }
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    for (ParticleSystem* p : Family(withChildren)) {
        p->playing_ = p->emitting_ = false;
        if (clear) p->particles_.clear();
    }
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* p : Family(withChildren)) p->particles_.clear();
}

void ParticleSystem::Emit(int count) {
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    glm::vec3 origin = transform()->position();
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        glm::vec3 dir;
        // Rejection sampling: points outside the unit ball are redrawn so that directions do not
        // crowd toward the cube's corners, and points near zero because they cannot be normalized
        // reliably.
        do dir = {u(rng_), u(rng_), u(rng_)};
        while (glm::dot(dir, dir) > 1.0f || glm::dot(dir, dir) < 1e-6f);
        particles_.push_back({origin, glm::normalize(dir) * startSpeed, 0.0f, startLifetime});
    }
}

void ParticleSystem::Simulate(float dt) {
    for (auto& p : particles_) {
        p.age += dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!emitting_) {
        if (playing_ && particles_.empty()) playing_ = false;  // a finished cycle without loop
        return;
    }
    float before = time_;
    time_ += dt;
    float emitFor = dt;
    if (time_ >= duration) {
        if (loop && duration > 0) {
            time_ = std::fmod(time_, duration);
            Emit(burst);
        } else {
            // Only the part of the step before the end counts: with duration 5, before 4.9 and dt
            // 0.25, emitFor is 0.1.
            emitFor = std::max(0.0f, duration - before);
            time_ = duration;
            emitting_ = false;
        }
    }
    emitDebt_ += emissionRate * emitFor;
    // At 10 per second and steps of 0.04 the debt grows 0.4, 0.8, 1.2; the third step emits one
    // and keeps 0.2. The debt is paid even when Emit stops at maxParticles, so no backlog builds
    // up.
    int n = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(n);
    Emit(n);
    if (!emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::Awake() {
    if (!GetComponent<ParticleSystemRenderer>()) gameObject()->AddComponent<ParticleSystemRenderer>();
    if (playOnAwake) Play(false);
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

void ParticleSystem::Draw(Canvas& surface, const Camera& cam, float h) const {
    for (auto& p : particles_) {
        glm::vec3 s = cam.WorldToScreenPoint(p.position);
        if (s.z <= cam.nearClipPlane || s.z > cam.farClipPlane) continue;
        float radius = startSize * 0.5f * cam.PixelsPerUnitAt(s.z);
        float life = p.lifetime > 0 ? 1.0f - p.age / p.lifetime : 0.0f;
        // Distant particles keep a radius of at least one pixel instead of shrinking away.
        surface.FillCircle({s.x, h - s.y}, std::max(1.0f, radius), startColor.WithAlpha(life));
    }
}

void ParticleSystem::ReadFields(const Fields& f) {
    f.Get("duration", duration);
    f.Get("loop", loop);
    f.Get("playOnAwake", playOnAwake);
    f.Get("startLifetime", startLifetime);
    f.Get("startSpeed", startSpeed);
    f.Get("startSize", startSize);
    f.Get("emissionRate", emissionRate);
    f.Get("burst", burst);
    f.Get("maxParticles", maxParticles);
    if (maxParticles > limits::kParticles) {
        Log::Error("ParticleSystem: maxParticles " + std::to_string(maxParticles) + " is above the limit of " +
                   std::to_string(limits::kParticles));
        maxParticles = limits::kParticles;
    }
    ReadColor(f, "startColor", startColor);
}

}  // namespace engine
