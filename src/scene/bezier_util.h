#pragma once
// Points of the quadratic Bézier curve through three control points.
#include <vector>

#include <glm/glm.hpp>

namespace scene {

class BezierUtil {
public:
    // (1 - t)² p0 + 2 (1 - t) t p1 + t² p2: quadratic, whatever the name says.
    static glm::vec3 CalculateCubicBezierPoint(float t, glm::vec3 p0, glm::vec3 p1, glm::vec3 p2);
    // segmentNum points at t = 1/n .. 1 (the start point left out, the end point last), each
    // also logged; empty for a count below 1.
    static std::vector<glm::vec3> GetBeizerList(glm::vec3 startPoint, glm::vec3 controlPoint, glm::vec3 endPoint,
                                                int segmentNum);
};

}  // namespace scene
