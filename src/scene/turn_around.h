#pragma once
// Spins its object about its vertical axis, a set number of degrees per frame.
#include <glm/glm.hpp>

#include "engine/object.h"

namespace scene {

class TurnAround : public engine::Component {
public:
    engine::Ref<engine::Transform> m_transform;
    glm::vec3 m_RandomAngles{0.0f};  // local Euler angles being applied, degrees
    float m_rotatespeed = 1.0f;      // degrees per frame

    void ReadFields(const engine::Fields& fields) override;
    void Start() override;
    void Update() override;
};

}  // namespace scene
