#pragma once
// Makes its object pulse in size between two bounds, one step per frame.
#include <glm/glm.hpp>

#include "engine/object.h"

namespace scene {

class ScaleChange : public engine::Component {
public:
    float m_targetScaleMax = 0.0f;
    float m_targetScaleMin = 0.0f;
    float m_space = 0.1f;  // per frame
    int m_dir = 1;         // > 0 grows, 0 holds, < 0 shrinks
    glm::vec3 m_scale{0.0f};

    void ReadFields(const engine::Fields& fields) override;
    void Update() override;
};

}  // namespace scene
