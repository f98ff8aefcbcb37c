/*
 * Lets tests compare glm vectors component by component and print them readably when they differ.
 */
#pragma once
// Matchers for glm vectors, within a tolerance.
#include <gmock/gmock.h>
#include <glm/glm.hpp>

#include <ostream>

namespace glm {
// The printers must be in glm's own namespace, where GoogleTest finds them by argument lookup.
inline void PrintTo(const vec3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
inline void PrintTo(const vec2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
}  // namespace glm

MATCHER_P(Near3, expected, "") { return glm::all(glm::lessThanEqual(glm::abs(arg - expected), glm::vec3(1e-3f))); }
// Works for any vector size: the tolerance is spread over the difference's own type.
MATCHER_P2(NearVec, expected, tolerance, "") {
    return glm::all(glm::lessThanEqual(glm::abs(arg - expected), decltype(arg - expected)(tolerance)));
}
