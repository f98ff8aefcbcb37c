#pragma once
// Shows a pooled effect on its own scene object whenever its event is sent to that object,
// and returns the shown copy to the pool after a delay.
#include <string>

#include "content/game_define_content.h"
#include "engine/object.h"
#include "engine/particles.h"

namespace content {

class NodePoolEffectShow : public engine::Component {
public:
    void Start() override;
    void OnDestroy() override;
    void ReadFields(const engine::Fields& fields) override;

    void OnMessageHandle();
    engine::Routine RecoveryObject(float _delaytime);

    engine::Ref<engine::GameObject> m_effectNode;
    engine::Ref<engine::ParticleSystem> m_effectParticle;
    GameDefine::EventID m_EventID = GameDefine::EventID::None;
    std::string m_EventName;
    std::string m_NodeName;
    float m_RecoveryTime = 1.0f;
    engine::RoutineHandle m_Coroutine;

private:
    int listener_ = 0;
};

}  // namespace content
