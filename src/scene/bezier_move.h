#pragma once
// Movers that carry their object along a Bézier curve of two, three or four points in a set
// time, each landing exactly on its end point. A duration of 0 (or less) lands there at once.
#include <glm/glm.hpp>

#include "engine/object.h"

namespace scene {

// The two- and four-point movers: mTime is the duration in seconds; they move from their start
// (or from Init) once the scene or Init has given them a duration.
class TimedBezierMove : public engine::Component {
public:
    float mTime = 0.0f;
    float costTime = 0.0f;  // progress, 0 to 1

    bool moving() const { return moving_; }
    // The curve's world point at progress t.
    virtual glm::vec3 PointAt(float t) const = 0;

    void ReadFields(const engine::Fields& fields) override;
    void Start() override;
    void Update() override;

protected:
    virtual void ReadPoints(const engine::Fields& fields) = 0;
    void Begin(float time);

private:
    bool given_ = false;  // points and duration came from the scene or from Init
    bool moving_ = false;
};

class BezierMoveTwoPoint : public TimedBezierMove {
public:
    glm::vec3 mPoint1{0.0f};
    glm::vec3 mPoint2{0.0f};
    void Init(glm::vec3 pos1, glm::vec3 pos2, float time);
    glm::vec3 PointAt(float t) const override;

protected:
    void ReadPoints(const engine::Fields& fields) override;
};

class BezierMoveFourPoint : public TimedBezierMove {
public:
    glm::vec3 mPoint1{0.0f};
    glm::vec3 mPoint2{0.0f};
    glm::vec3 mPoint3{0.0f};
    glm::vec3 mPoint4{0.0f};
    void Init(glm::vec3 pos1, glm::vec3 pos2, glm::vec3 pos3, glm::vec3 pos4, float time);
    glm::vec3 PointAt(float t) const override;

protected:
    void ReadPoints(const engine::Fields& fields) override;
};

// The three-point mover keeps its rate (1 / seconds) in mTime and moves only after Init; being
// disabled ends its move.
class BezierMoveThreePoint : public engine::Component {
public:
    glm::vec3 mPoint1{0.0f};
    glm::vec3 mPoint2{0.0f};
    glm::vec3 mPoint3{0.0f};
    float mTime = 0.0f;
    float costTime = 0.0f;
    engine::Ref<engine::Transform> mTransform;
    bool hasInit = false;

    void Init(glm::vec3 pos1, glm::vec3 pos2, glm::vec3 pos3, float time);
    void UpdatePosition();

    void Update() override { UpdatePosition(); }
    void OnDisable() override { hasInit = false; }
};

}  // namespace scene
