/*
 * Keeps a list of the current world's enabled colliders, tests rays against them, and moves rigid
 * bodies one fixed step at a time. OnEnable and OnDisable maintain the list; both ray queries walk
 * it and call the collider's own Raycast, which fills in the hit only on success. FixedUpdate does
 * not consult the colliders: it turns velocity and gathered forces straight into a new position
 * and rotation.
 */
#include "engine/physics.h"

#include <algorithm>
#include <cmath>

#include "engine/template.h"
#include "engine/time.h"
#include "engine/world.h"

namespace engine {
namespace {
struct Colliders {
    std::vector<Collider*> list;
};
std::vector<Collider*>& Registry() { return World::Current().Owned<Colliders>().list; }

// Entry distance of a ray into an axis-aligned box, or a negative value when it misses.
float SlabEntry(glm::vec3 origin, glm::vec3 dir, glm::vec3 lo, glm::vec3 hi, int& axis, float& sign) {
    float tmin = 0.0f, tmax = std::numeric_limits<float>::infinity();
    axis = -1;
    sign = 0.0f;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces cannot cross them, and dividing by its near-zero
        // direction would be meaningless: it misses when outside them, otherwise this axis sets no
        // limit.
        if (std::abs(dir[i]) < 1e-12f) {
            if (origin[i] < lo[i] || origin[i] > hi[i]) return -1.0f;
            continue;
        }
        float t1 = (lo[i] - origin[i]) / dir[i];
        float t2 = (hi[i] - origin[i]) / dir[i];
        float s = -1.0f;  // entering through the low face
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1.0f;
        }
        // The latest entry over the three axes is where the ray gets into the box. For a box from
        // -0.5 to 0.5 and a ray from x = -3 along +x, t1 is 2.5, so axis is 0 and sign -1. An
        // origin already inside leaves every t1 at or below zero and axis at -1.
        if (t1 > tmin) {
            tmin = t1;
            axis = i;
            sign = s;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return -1.0f;
    }
    return tmin;
}
}  // namespace

Ray::Ray(glm::vec3 o, glm::vec3 d) : origin(o) {
    float len = glm::length(d);
    direction = len > 0 ? d / len : glm::vec3(0, 0, 1);
}

Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }
GameObject* RaycastHit::gameObject() const { return collider ? collider->gameObject() : nullptr; }

const std::vector<Collider*>& Collider::All() { return Registry(); }

void Collider::ReadFields(const Fields& f) { f.Get("isTrigger", isTrigger); }
void Collider::OnEnable() { Registry().push_back(this); }
void Collider::OnDisable() { std::erase(Registry(), this); }

bool BoxCollider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    // Work in the box's local space so rotation and scale are exact.
    glm::mat4 toLocal = transform()->worldToLocalMatrix();
    glm::vec3 o = glm::vec3(toLocal * glm::vec4(ray.origin, 1.0f));
    glm::vec3 d = glm::vec3(toLocal * glm::vec4(ray.direction, 0.0f));
    glm::vec3 half = glm::abs(size) * 0.5f;
    int axis;
    float sign;
    float t = SlabEntry(o, d, center - half, center + half, axis, sign);
    if (t < 0 || axis < 0) return false;  // axis < 0: the ray starts inside
    glm::vec3 local = o + d * t;
    glm::vec3 world = transform()->TransformPoint(local);
    float distance = glm::length(world - ray.origin);
    if (distance > maxDistance) return false;
    glm::vec3 n(0.0f);
    n[axis] = sign;
    hit.collider = const_cast<BoxCollider*>(this);
    hit.point = world;
    hit.distance = distance;
    // Normals go through the transpose of the inverse matrix, which keeps them perpendicular to
    // the face under uneven scale; toLocal already is that inverse.
    hit.normal = glm::normalize(glm::vec3(glm::transpose(toLocal) * glm::vec4(n, 0.0f)));
    return true;
}

void BoxCollider::ReadFields(const Fields& f) {
    Collider::ReadFields(f);
    f.Get("center", center);
    f.Get("size", size);
}

bool SphereCollider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    glm::vec3 c = transform()->TransformPoint(center);
    glm::vec3 s = glm::abs(transform()->lossyScale());
    float r = radius * std::max({s.x, s.y, s.z});
    glm::vec3 oc = ray.origin - c;
    float b = glm::dot(oc, ray.direction);
    float cc = glm::dot(oc, oc) - r * r;
    // Discriminant of the quadratic for the two crossings; its leading factor is left out as 1,
    // which needs a ray direction of unit length.
    float disc = b * b - cc;
    if (disc < 0) return false;
    float root = std::sqrt(disc);
    float t = -b - root;
    if (t < 0 || t > maxDistance) return false;  // behind the origin, or the origin is inside
    hit.collider = const_cast<SphereCollider*>(this);
    hit.point = ray.GetPoint(t);
    hit.distance = t;
    glm::vec3 n = hit.point - c;
    hit.normal = r > 0 ? n / r : -ray.direction;
    return true;
}

void SphereCollider::ReadFields(const Fields& f) {
    Collider::ReadFields(f);
    f.Get("center", center);
    f.Get("radius", radius);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance) {
    std::vector<RaycastHit> hits;
    for (Collider* c : Registry()) {
        RaycastHit h;
        if (!c->isTrigger && c->Raycast(ray, h, maxDistance)) hits.push_back(h);
    }
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance < b.distance;
    });
    return hits;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) {
    bool found = false;
    for (Collider* c : Registry()) {
        RaycastHit h;
        if (c->isTrigger || !c->Raycast(ray, h, maxDistance)) continue;
        // Only a strictly nearer hit replaces the current one, so on a tie the collider enabled
        // first wins; hit stays untouched when nothing is struck.
        if (!found || h.distance < hit.distance) hit = h;
        found = true;
    }
    return found;
}

void Rigidbody::AddForce(glm::vec3 force, ForceMode mode) {
    float m = mass > 0 ? mass : 1.0f;
    switch (mode) {
        // pendingForce_ holds acceleration, hence the division by mass here; it acts over the next
        // step, while the last two modes change velocity at once.
        case ForceMode::Force: pendingForce_ += force / m; break;
        case ForceMode::Acceleration: pendingForce_ += force; break;
        case ForceMode::Impulse: velocity += force / m; break;
        case ForceMode::VelocityChange: velocity += force; break;
    }
}

void Rigidbody::ReadFields(const Fields& f) {
    f.Get("velocity", velocity);
    f.Get("angularVelocity", angularVelocity);
    f.Get("mass", mass);
    f.Get("drag", drag);
    f.Get("useGravity", useGravity);
    f.Get("isKinematic", isKinematic);
}

void Rigidbody::FixedUpdate() {
    if (isKinematic) {
        // Dropped so that forces gathered while kinematic do not all act at once when the body is
        // released.
        pendingForce_ = glm::vec3(0.0f);
        return;
    }
    float dt = Time::fixedDeltaTime();
    glm::vec3 accel = pendingForce_ + (useGravity ? Physics::gravity : glm::vec3(0.0f));
    pendingForce_ = glm::vec3(0.0f);
    velocity += accel * dt;
    // Without the clamp a large drag would reverse the motion: drag 60 with a step of 0.02 gives a
    // factor of -0.2.
    if (drag > 0) velocity *= std::max(0.0f, 1.0f - drag * dt);
    Transform* t = transform();
    t->SetPosition(t->position() + velocity * dt);
    float w = glm::length(angularVelocity);
    if (w > 0) t->SetRotation(glm::angleAxis(w * dt, angularVelocity / w) * t->rotation());
}

}  // namespace engine
