/*
 * Carries an object along its curve by adding each frame's share of the duration to a progress
 * value and placing the object at the curve's point for it. The two- and four-point movers share
 * one update loop and supply their points and formula; the three-point mover runs its own loop on
 * a rate. In every Init the points are stored before the move begins, because a move of no
 * duration is evaluated inside that same call.
 */
#include "scene/bezier_move.h"

#include <algorithm>

#include "engine/template.h"
#include "engine/time.h"
#include "scene/bezier_util.h"

namespace scene {
namespace {

// Progress after dt of a move lasting duration seconds, never past 1; at once 1 for no duration.
float Advance(float progress, float dt, float duration) {
    if (duration <= 0.0f) return 1.0f;
    return std::min(1.0f, progress + dt / duration);
}

}  // namespace

void TimedBezierMove::ReadFields(const engine::Fields& fields) {
    fields.Get("mTime", mTime);
    ReadPoints(fields);
    // A scene that names mTime lets Start set the mover going; without it the mover waits for
    // Init.
    given_ = fields.Has("mTime");
}

void TimedBezierMove::Start() {
    costTime = 0.0f;
    moving_ = given_;
}

void TimedBezierMove::Begin(float time) {
    mTime = time;
    costTime = 0.0f;
    given_ = moving_ = true;
    // With no duration the object lands on its end point within this call; otherwise it stays
    // where it is until the next Update.
    if (time <= 0.0f) Update();
}

void TimedBezierMove::Update() {
    if (!moving_) return;
    costTime = Advance(costTime, engine::Time::deltaTime(), mTime);
    transform()->SetPosition(PointAt(costTime));
    moving_ = costTime < 1.0f;
}

void BezierMoveTwoPoint::Init(glm::vec3 pos1, glm::vec3 pos2, float time) {
    mPoint1 = pos1;
    mPoint2 = pos2;
    Begin(time);
}

glm::vec3 BezierMoveTwoPoint::PointAt(float t) const { return (1.0f - t) * mPoint1 + t * mPoint2; }

void BezierMoveTwoPoint::ReadPoints(const engine::Fields& fields) {
    fields.Get("mPoint1", mPoint1);
    fields.Get("mPoint2", mPoint2);
}

void BezierMoveFourPoint::Init(glm::vec3 pos1, glm::vec3 pos2, glm::vec3 pos3, glm::vec3 pos4, float time) {
    mPoint1 = pos1;
    mPoint2 = pos2;
    mPoint3 = pos3;
    mPoint4 = pos4;
    Begin(time);
}

glm::vec3 BezierMoveFourPoint::PointAt(float t) const {
    float u = 1.0f - t;
    return u * u * u * mPoint1 + 3.0f * t * u * u * mPoint2 + 3.0f * t * t * u * mPoint3 + t * t * t * mPoint4;
}

void BezierMoveFourPoint::ReadPoints(const engine::Fields& fields) {
    fields.Get("mPoint1", mPoint1);
    fields.Get("mPoint2", mPoint2);
    fields.Get("mPoint3", mPoint3);
    fields.Get("mPoint4", mPoint4);
}

void BezierMoveThreePoint::Init(glm::vec3 pos1, glm::vec3 pos2, glm::vec3 pos3, float time) {
    mPoint1 = pos1;
    mPoint2 = pos2;
    mPoint3 = pos3;
    // Stored as a rate: 2 seconds become 0.5, so a frame of 0.1 s adds 0.05 to the progress.
    mTime = time > 0.0f ? 1.0f / time : 0.0f;
    costTime = 0.0f;
    mTransform = transform();
    hasInit = true;
    if (time > 0.0f) mTransform->SetPosition(pos1);
    else UpdatePosition();
}

void BezierMoveThreePoint::UpdatePosition() {
    if (!hasInit || !mTransform) return;
    // A rate of 0 is a move of no duration.
    costTime = mTime > 0.0f ? std::min(1.0f, costTime + engine::Time::deltaTime() * mTime) : 1.0f;
    hasInit = costTime < 1.0f;
    mTransform->SetPosition(BezierUtil::CalculateCubicBezierPoint(costTime, mPoint1, mPoint2, mPoint3));
}

}  // namespace scene
