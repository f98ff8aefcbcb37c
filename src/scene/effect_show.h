#pragma once
// Loads an effect template from the built-in resources when it starts, places a copy on its own
// object and shows or hides it.
#include <memory>
#include <string>

#include "engine/object.h"

namespace engine {
class ParticleSystem;
class Template;
}  // namespace engine

namespace scene {

class EffectShow : public engine::Component {
public:
    engine::Ref<engine::GameObject> m_effectNode;
    std::shared_ptr<engine::Template> m_effectPrefab;
    engine::Ref<engine::ParticleSystem> m_effectParticle;
    std::string m_path;
    bool m_ShowOnLoad = false;

    // A particle effect is started or stopped (its object stays active once shown); another
    // effect is activated or deactivated.
    void Show(bool _show);

    void ReadFields(const engine::Fields& fields) override;
    void Start() override;

private:
    void Attach();
    bool Playing() const;
};

}  // namespace scene
