/*
 * Keeps a pool of floating tips that grows on demand and is then reused. ShowTextTips gets a tip
 * from GetEmptyTextTip, puts it under this object and shows it at the spot GetBottomPos finds.
 * Init has to load the template first, as no tip is handed out without it.
 */
#include "pages/tips_mgr.h"

#include "content/resource_mgr.h"
#include "engine/log.h"
#include "engine/template.h"
#include "pages/text_tips.h"

namespace pages {

void TipsMgr::Awake() { engine::InstanceHandle<TipsMgr>() = engine::Ref<TipsMgr>(this); }

void TipsMgr::Init() { m_TextTipsItem = content::ResourceMgr::Load<engine::Template>(kTemplatePath); }

void TipsMgr::ShowTextTips(const std::string& _text) {
    TextTips* tip = GetEmptyTextTip();
    if (!tip) return;
    tip->transform()->SetParent(transform(), true);
    tip->ShowText(_text, GetBottomPos());
}

// Prefers an idle tip, then a new one while the pool has room, and last the highest one still
// showing. With a full pool at heights 40, 120, 90, 60 and 10, the second is reused.
TextTips* TipsMgr::GetEmptyTextTip() {
    if (!m_TextTipsItem) return engine::Log::Failure("m_TextTipsItem is null", nullptr);
    // Heights of 0 or less never replace this, so if no tip is above 0 the first entry is the one
    // reused.
    float highest = 0.0f;
    std::size_t highestIndex = 0;
    for (std::size_t i = 0; i < m_TextItemList.size(); ++i) {
        TextTips* tip = m_TextItemList[i].get();
        if (!tip) {
            engine::Log::Error("m_TextItemList[i] is null");
            continue;
        }
        float y = tip->transform()->position().y;
        if (y > highest) {
            highest = y;
            highestIndex = i;
        }
        if (!tip->GetIsShow()) return tip;
    }
    if (m_TextItemList.size() < kMaxTips) return CreateTip();
    TextTips* reused = m_TextItemList[highestIndex].get();
    // Every entry may be gone (destroyed from outside): then there is nothing to show.
    if (reused) reused->ResetItem();
    return reused;
}

TextTips* TipsMgr::CreateTip() {
    engine::GameObject* go = engine::GameObject::Instantiate(*m_TextTipsItem);
    TextTips* tip = go ? go->GetComponent<TextTips>() : nullptr;
    if (!tip) {
        engine::Log::Error(std::string(kTemplatePath) + " has no TextTips");
        // Without this, an instance that lacks the component would stay behind with nothing in the
        // pool pointing to it.
        if (go) engine::GameObject::Destroy(go);
        return nullptr;
    }
    m_TextItemList.emplace_back(tip);
    // Taken after the append, so IDs start at 1.
    tip->ID = static_cast<int>(m_TextItemList.size());
    return tip;
}

glm::vec3 TipsMgr::GetBottomPos() {
    glm::vec3 bottom(0.0f);
    // Only showing tips below 0 count: local heights 30, -80 and -160 give the position at -160.
    // With none below 0 the result is the origin.
    float lowest = 0.0f;
    for (auto& ref : m_TextItemList) {
        TextTips* tip = ref.get();
        if (!tip) {
            engine::Log::Error("m_TextItemList[i] is null");
            continue;
        }
        if (!tip->GetIsShow()) continue;
        glm::vec3 local = tip->transform()->localPosition();
        if (local.y < lowest) {
            lowest = local.y;
            bottom = local;
        }
    }
    return bottom;
}

void TipsMgr::Clear() {
    for (auto& ref : m_TextItemList) {
        if (TextTips* tip = ref.get()) {
            // Stopped before Finish so that the rise cannot go on moving a tip that has ended. The
            // entries stay in the list for reuse.
            tip->StopTween();
            tip->Finish();
        }
    }
}

}  // namespace pages
