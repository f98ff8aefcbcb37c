#pragma once
// Vectors as the engine writes them in log lines and texts: "(1.0, 0.5, 0.0)", one decimal each.
#include <string>

#include <glm/glm.hpp>

namespace frame {

std::string FormatVector(glm::vec2 v);
std::string FormatVector(glm::vec3 v);

}  // namespace frame
