/*
 * Adds or subtracts one step on all three axes per frame, letting the x scale alone decide when to
 * turn round.
 */
#include "scene/scale_change.h"

#include "engine/template.h"

namespace scene {

void ScaleChange::ReadFields(const engine::Fields& fields) {
    fields.Get("m_targetScaleMax", m_targetScaleMax);
    fields.Get("m_targetScaleMin", m_targetScaleMin);
    fields.Get("m_space", m_space);
    fields.Get("m_dir", m_dir);
}

void ScaleChange::Update() {
    if (m_dir == 0) return;
    glm::vec3 step(m_space);
    m_scale = transform()->localScale() + (m_dir > 0 ? step : -step);
    transform()->SetLocalScale(m_scale);
    // Tested after the step is applied, so a bound can be overshot: from 0.9 with a step of 0.3
    // and a maximum of 1, the object reaches 1.2 before shrinking.
    if (m_dir > 0 && m_scale.x > m_targetScaleMax) m_dir = -1;
    else if (m_dir < 0 && m_scale.x <= m_targetScaleMin) m_dir = 1;
}

}  // namespace scene
