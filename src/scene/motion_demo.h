#pragma once
// The "Motion" scene's director: sends the three movers back and forth along their curves on
// its screen canvas, marks their tracks, and sets the camera so that particle effects on the
// canvas show where they are placed.
#include <array>

#include <glm/glm.hpp>

#include "engine/object.h"

namespace engine {
class Camera;
}

namespace scene {

class BezierMoveTwoPoint;
class BezierMoveThreePoint;
class BezierMoveFourPoint;

class MotionDemo : public engine::Component {
public:
    engine::Ref<BezierMoveTwoPoint> twoPoint;
    engine::Ref<BezierMoveThreePoint> threePoint;
    engine::Ref<BezierMoveFourPoint> fourPoint;
    engine::Ref<engine::Camera> camera;
    engine::Ref<engine::Transform> tracks;  // drawn under the movers
    float legSeconds = 2.0f;

    void ReadFields(const engine::Fields& fields) override;
    void Start() override;
    void Update() override;

private:
    glm::vec3 World(glm::vec2 canvasPoint) const;
    void PlaceCamera();
    void MarkTracks();
    void Dot(glm::vec3 canvasPoint, int size);

    bool twoBack_ = false, threeBack_ = false, fourBack_ = false;
};

}  // namespace scene
