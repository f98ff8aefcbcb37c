#include "scene/effect_show.h"

#include "engine/particles.h"
#include "engine/resources.h"
#include "engine/template.h"

namespace scene {

void EffectShow::ReadFields(const engine::Fields& fields) {
    fields.Get("m_path", m_path);
    fields.Get("m_ShowOnLoad", m_ShowOnLoad);
}

void EffectShow::Start() {
    if (m_path.empty()) return;
    m_effectPrefab = engine::Resources::LoadTemplate(m_path);
    if (!m_effectPrefab) return;
    m_effectNode = engine::GameObject::Instantiate(*m_effectPrefab);
    m_effectParticle = m_effectNode->GetComponent<engine::ParticleSystem>();
    Attach();
}

void EffectShow::Attach() {
    m_effectNode->transform()->SetParent(transform(), true);
    m_effectNode->transform()->SetLocalPosition(glm::vec3(0.0f));
    m_effectNode->SetActive(m_ShowOnLoad);
}

// A hidden effect counts as not playing even when its system was left running (a template that
// plays on awake, attached hidden): showing it must make it visible.
bool EffectShow::Playing() const { return m_effectParticle->isPlaying() && m_effectNode && m_effectNode->activeSelf(); }

void EffectShow::Show(bool _show) {
    if (m_effectParticle) {
        if (_show && !Playing()) {
            m_effectNode->SetActive(true);
            m_effectParticle->Play();
        } else if (!_show && Playing()) {
            m_effectParticle->Stop();
        }
    } else if (m_effectNode) {
        m_effectNode->SetActive(_show);
    }
}

}  // namespace scene
