#include "frame/vector_text.h"

#include <cstdio>

namespace frame {
namespace {

std::string Join(const float* values, int count) {
    std::string out = "(";
    for (int i = 0; i < count; ++i) {
        char part[48];
        // -0.0 reads as 0.0, as a position does on screen.
        std::snprintf(part, sizeof part, "%.1f", values[i] == 0.0f ? 0.0f : values[i]);
        if (i) out += ", ";
        out += part;
    }
    return out + ")";
}

}  // namespace

std::string FormatVector(glm::vec2 v) { return Join(&v.x, 2); }
std::string FormatVector(glm::vec3 v) { return Join(&v.x, 3); }

}  // namespace frame
