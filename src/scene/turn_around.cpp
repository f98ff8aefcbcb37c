/*
 * Takes the object's local angles once at start and adds to its own copy each frame, so the spin
 * does not depend on angles read back.
 */
#include "scene/turn_around.h"

#include "engine/template.h"

namespace scene {

void TurnAround::ReadFields(const engine::Fields& fields) { fields.Get("m_rotatespeed", m_rotatespeed); }

void TurnAround::Start() {
    m_transform = transform();
    m_RandomAngles = transform()->localEulerAngles();
}

void TurnAround::Update() {
    if (!m_transform) return;
    m_RandomAngles.y += m_rotatespeed;
    m_transform->SetLocalEulerAngles(m_RandomAngles);
}

}  // namespace scene
