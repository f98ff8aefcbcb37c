/*
 * Converts points between world, viewport and screen space for a perspective camera, and keeps the
 * current world's list of enabled cameras. Screen conversions go through viewport space, where the
 * camera's rectangle is applied, and rays are built from the same steps. OnEnable and OnDisable
 * maintain the list that main and allCameras read.
 */
#include "engine/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/template.h"
#include "engine/world.h"

namespace engine {
namespace {
// Holds plain pointers that own nothing; a camera has to leave through OnDisable before it is
// destroyed.
struct Cameras {
    std::vector<Camera*> list;
};
std::vector<Camera*>& Registry() { return World::Current().Owned<Cameras>().list; }
}  // namespace

glm::vec2 ScreenPointFromInput(glm::vec2 p) {
    return {p.x, static_cast<float>(World::Current().screenHeight()) - p.y};
}

// The list is in depth order, so among several matches, or when no name matches, the lowest depth
// wins.
Camera* Camera::main() {
    for (Camera* c : Registry())
        if (c->name() == "Main Camera") return c;
    return Registry().empty() ? nullptr : Registry().front();
}

// This is the live list: enabling or disabling a camera while iterating over it invalidates the
// iterators.
const std::vector<Camera*>& Camera::allCameras() { return Registry(); }

float Camera::pixelWidth() const { return rect.w * static_cast<float>(World::Current().screenWidth()); }
float Camera::pixelHeight() const { return rect.h * static_cast<float>(World::Current().screenHeight()); }
float Camera::aspect() const {
    float h = pixelHeight();
    return h > 0 ? pixelWidth() / h : 1.0f;
}

// The view is 2 * depth * tan(fov / 2) units high at that distance, which must be above 0. At 60
// degrees, 1080 pixels and distance 10 that is about 11.55 units, so 93.5 pixels each. The
// parameter hides the field depth, the drawing order.
float Camera::PixelsPerUnitAt(float depth) const {
    return pixelHeight() / (2.0f * depth * std::tan(glm::radians(fieldOfView) * 0.5f));
}

glm::vec3 Camera::WorldToViewportPoint(glm::vec3 world) const {
    glm::vec3 v = glm::inverse(transform()->rotation()) * (world - transform()->position());
    float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    float z = v.z;
    // A point in the camera plane has no projection; keep it finite.
    float d = std::abs(z) < 1e-6f ? 1e-6f : z;
    float nx = v.x / (d * tanHalf * aspect());
    float ny = v.y / (d * tanHalf);
    // z is returned as measured, not as adjusted for the division, so a negative value still tells
    // that the point lies behind the camera.
    return {(nx + 1.0f) * 0.5f, (ny + 1.0f) * 0.5f, z};
}

glm::vec3 Camera::ViewportToWorldPoint(glm::vec3 vp) const {
    float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    float z = vp.z;
    // Offsets from the centre grow with z, so at z = 0 every viewport point lands on the camera's
    // position.
    glm::vec3 local{(vp.x * 2.0f - 1.0f) * z * tanHalf * aspect(), (vp.y * 2.0f - 1.0f) * z * tanHalf, z};
    return transform()->position() + transform()->rotation() * local;
}

glm::vec3 Camera::ScreenToViewportPoint(glm::vec3 s) const {
    float w = pixelWidth(), h = pixelHeight();
    float ox = rect.x * static_cast<float>(World::Current().screenWidth());
    float oy = rect.y * static_cast<float>(World::Current().screenHeight());
    // For a rectangle with x and w of 0.5 on a 1920 pixel screen, s.x = 1440 gives (1440 - 960) /
    // 960 = 0.5. An empty rectangle gives 0 instead of dividing by zero.
    return {w > 0 ? (s.x - ox) / w : 0.0f, h > 0 ? (s.y - oy) / h : 0.0f, s.z};
}

glm::vec3 Camera::ViewportToScreenPoint(glm::vec3 v) const {
    float ox = rect.x * static_cast<float>(World::Current().screenWidth());
    float oy = rect.y * static_cast<float>(World::Current().screenHeight());
    return {ox + v.x * pixelWidth(), oy + v.y * pixelHeight(), v.z};
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(glm::vec2 viewport) const {
    glm::vec3 nearPoint = ViewportToWorldPoint({viewport, nearClipPlane});
    // The direction is the offset from camera to near point, so nearClipPlane must not be 0.
    return Ray(nearPoint, nearPoint - transform()->position());
}

Ray Camera::ScreenPointToRay(glm::vec2 screen) const {
    return ViewportPointToRay(glm::vec2(ScreenToViewportPoint({screen, 0.0f})));
}

void Camera::ReadFields(const Fields& f) {
    f.Get("fieldOfView", fieldOfView);
    f.Get("nearClipPlane", nearClipPlane);
    f.Get("farClipPlane", farClipPlane);
    f.Get("depth", depth);
    // Starts from the present rectangle, so a value that Get leaves alone keeps its setting.
    glm::vec2 pos{rect.x, rect.y}, size{rect.w, rect.h};
    f.Get("rectPosition", pos);
    f.Get("rectSize", size);
    rect = {pos.x, pos.y, size.x, size.y};
}

void Camera::OnEnable() {
    auto& all = Registry();
    // Kept sorted by depth, creation order among equals.
    auto at = std::upper_bound(all.begin(), all.end(), depth, [](float d, const Camera* c) { return d < c->depth; });
    // Depth is read only on insertion: set it before enabling, and disable and enable the camera
    // again to move it.
    all.insert(at, this);
}

void Camera::OnDisable() { std::erase(Registry(), this); }

}  // namespace engine
