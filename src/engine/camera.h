#pragma once
// A perspective camera. Screen points are pixels with the origin at the bottom left and y up,
// as scenes are authored; their z is the distance in front of the camera in world units.
// Viewport points run 0..1 over the camera's rectangle. Input events use the top left as
// origin: ScreenPointFromInput converts.
#include <glm/glm.hpp>

#include <vector>

#include "engine/canvas.h"
#include "engine/object.h"
#include "engine/physics.h"

namespace engine {

glm::vec2 ScreenPointFromInput(glm::vec2 inputPosition);

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;         // cameras draw in increasing depth
    Rect rect{0, 0, 1, 1};      // normalised part of the screen the camera covers

    // The enabled camera on an object named "Main Camera", else the first enabled camera.
    static Camera* main();
    static const std::vector<Camera*>& allCameras();

    float pixelWidth() const;
    float pixelHeight() const;
    float aspect() const;
    // Pixels one world unit covers at that distance in front of the camera.
    float PixelsPerUnitAt(float depth) const;

    glm::vec3 WorldToViewportPoint(glm::vec3 world) const;
    glm::vec3 ViewportToWorldPoint(glm::vec3 viewport) const;
    glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
    glm::vec3 ScreenToWorldPoint(glm::vec3 screen) const;
    glm::vec3 ScreenToViewportPoint(glm::vec3 screen) const;
    glm::vec3 ViewportToScreenPoint(glm::vec3 viewport) const;
    // From the near plane through the screen point.
    Ray ScreenPointToRay(glm::vec2 screen) const;
    Ray ViewportPointToRay(glm::vec2 viewport) const;

    void ReadFields(const Fields& fields) override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
