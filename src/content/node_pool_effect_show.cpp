/*
 * Connects one event to one pooled effect. ReadFields chooses the event and Start subscribes to it
 * once, so the fields have to be read before Start. Each event takes a copy from NodePoolMgr,
 * places it on this object and restarts the timer that gives the copy back.
 */
#include "content/node_pool_effect_show.h"

#include "content/node_pool_mgr.h"
#include "engine/events.h"
#include "engine/template.h"

namespace content {

void NodePoolEffectShow::ReadFields(const engine::Fields& fields) {
    // The event is given by its number or by its name.
    int id = static_cast<int>(m_EventID);
    fields.Get("m_EventID", id);
    std::string name;
    fields.Get("m_EventID", name);
    for (const auto& [event, eventName] : GameDefine::m_EventDictionary)
        if (eventName == name) id = static_cast<int>(event);
    // A name found in the dictionary has replaced the number by now. An id outside the enum's
    // range leaves m_EventID unchanged.
    if (id >= 0 && id <= static_cast<int>(GameDefine::EventID::AddExpShow))
        m_EventID = static_cast<GameDefine::EventID>(id);
    fields.Get("m_NodeName", m_NodeName);
    fields.Get("m_RecoveryTime", m_RecoveryTime);
}

void NodePoolEffectShow::Start() {
    auto it = GameDefine::m_EventDictionary.find(m_EventID);
    m_EventName = it == GameDefine::m_EventDictionary.end() ? "" : it->second;
    if (m_EventName.empty()) return;
    listener_ = engine::EventDispatcher::AddTargetListener<>(gameObject(), m_EventName, this,
                                                             std::function<void()>([this] { OnMessageHandle(); }));
}

void NodePoolEffectShow::OnDestroy() {
    // The listener's callback holds this, so it is removed before the component goes away. Zero
    // means Start subscribed to nothing.
    if (listener_) engine::EventDispatcher::RemoveListener(listener_);
    listener_ = 0;
}

void NodePoolEffectShow::OnMessageHandle() {
    if (engine::GameObject* copy = NodePoolMgr::Instance()->GetGameObject(m_NodeName)) {
        m_effectNode = copy;
        copy->transform()->SetParent(transform());
        copy->transform()->SetPosition(transform()->position());
        // GetGameObject activates only copies from the idle list; a newly made one is activated
        // here.
        copy->SetActive(true);
        m_effectParticle = copy->GetComponent<engine::ParticleSystem>();
        if (m_effectParticle) {
            m_effectParticle->Stop();
            m_effectParticle->Play();
        }
    }
    // The old timer is stopped first, otherwise it would put the new copy away too early.
    if (m_Coroutine) StopCoroutine(m_Coroutine);
    m_Coroutine = StartCoroutine(RecoveryObject(m_RecoveryTime));
}

engine::Routine NodePoolEffectShow::RecoveryObject(float _delaytime) {
    co_await engine::Wait::Seconds(_delaytime);
    // The copy may have been destroyed during the wait. It goes back under the key made from its
    // own name, not under m_NodeName, so the two must agree for it to be found again.
    if (m_effectNode) {
        engine::GameObject* copy = m_effectNode.get();
        NodePoolMgr::Instance()->RecoveryGameObject(copy->name(), copy);
        m_effectNode.reset();
        m_effectParticle.reset();
    }
}

}  // namespace content
