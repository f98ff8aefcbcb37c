/*
 * Evaluates a quadratic curve at one parameter, or at a row of evenly spaced parameters by
 * repeating that single evaluation.
 */
#include "scene/bezier_util.h"

#include "engine/log.h"
#include "frame/vector_text.h"

namespace scene {

glm::vec3 BezierUtil::CalculateCubicBezierPoint(float t, glm::vec3 p0, glm::vec3 p1, glm::vec3 p2) {
    float u = 1.0f - t;
    return u * u * p0 + 2.0f * u * t * p1 + t * t * p2;
}

std::vector<glm::vec3> BezierUtil::GetBeizerList(glm::vec3 startPoint, glm::vec3 controlPoint, glm::vec3 endPoint,
                                                 int segmentNum) {
    std::vector<glm::vec3> points;
    if (segmentNum < 1) return points;
    points.reserve(static_cast<size_t>(segmentNum));
    // With 4 segments t runs 0.25, 0.5, 0.75, 1. The last division gives exactly 1, so the list
    // closes on endPoint.
    for (int i = 1; i <= segmentNum; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(segmentNum);
        points.push_back(CalculateCubicBezierPoint(t, startPoint, controlPoint, endPoint));
        engine::Log::Info(frame::FormatVector(points.back()));
    }
    return points;
}

}  // namespace scene
