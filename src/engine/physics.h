#pragma once
// Box and sphere colliders, ray casts against them, and rigid bodies moved by their velocity in
// the fixed steps.
#include <glm/glm.hpp>

#include <limits>
#include <vector>

#include "engine/object.h"

namespace engine {

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
    Ray() = default;
    Ray(glm::vec3 o, glm::vec3 d);
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Collider;

struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    Transform* transform() const;
    GameObject* gameObject() const;
};

// Only enabled colliders on active objects take part.
class Collider : public Component {
public:
    bool isTrigger = false;
    // The nearest entry point along the ray within maxDistance; a ray that starts inside misses.
    virtual bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const = 0;

    static const std::vector<Collider*>& All();

    void ReadFields(const Fields& fields) override;
    void OnEnable() override;
    void OnDisable() override;
};

class BoxCollider : public Collider {
public:
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const override;
    void ReadFields(const Fields& fields) override;
};

class SphereCollider : public Collider {
public:
    glm::vec3 center{0.0f};
    float radius = 0.5f;
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const override;
    void ReadFields(const Fields& fields) override;
};

class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    static inline const glm::vec3 gravity{0.0f, -9.81f, 0.0f};

    // The nearest hit within maxDistance; triggers are skipped.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity);
    // Every hit within maxDistance, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity);
};

class Rigidbody : public Component {
public:
    glm::vec3 velocity{0.0f};
    glm::vec3 angularVelocity{0.0f};  // radians per second about each world axis
    float mass = 1.0f;
    float drag = 0.0f;
    bool useGravity = false;
    bool isKinematic = false;  // moved only by code

    enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };
    void AddForce(glm::vec3 force, ForceMode mode = ForceMode::Force);

    void ReadFields(const Fields& fields) override;
    void FixedUpdate() override;

private:
    glm::vec3 pendingForce_{0.0f};  // applied over the next fixed step
};

}  // namespace engine
