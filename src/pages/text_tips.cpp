/*
 * Floats a line of text upwards and hides it when the rise ends. ShowText places the tip and
 * starts the tween, whose completion calls Finish; Finish clears IsShow, which lets the tips
 * manager hand the tip out again.
 */
#include "pages/text_tips.h"

#include "engine/engine_ui.h"

namespace pages {

void TextTips::Awake() {
    m_transform = engine::Ref<engine::Transform>(transform());
    if (engine::Transform* text = transform()->Find("Text"))
        m_tipstext = engine::Ref<engine::Text>(text->gameObject()->GetComponent<engine::Text>());
}

void TextTips::SetText(const std::string& _text) {
    if (m_tipstext) m_tipstext->text = _text;
}

void TextTips::StopTween() {
    if (m_Tween) m_Tween->Kill();
    m_Tween.reset();
}

void TextTips::ShowText(const std::string& _text, glm::vec3 _pos) {
    IsShow = true;
    gameObject()->SetActive(true);
    float y = _pos.y < kRowHeight ? _pos.y - kRowHeight : _pos.y;
    transform()->SetLocalPosition({_pos.x, y, _pos.z});
    SetText(_text);
    // An earlier rise is ended first, so that two tweens never move the same tip.
    StopTween();
    // The target is measured from where the tip stands now, so the position has to be set before
    // this.
    m_Tween = engine::Tween::MoveY(transform(), transform()->position().y + kRise, kRiseSeconds);
    m_Tween->SetEase(engine::Ease::Linear).OnComplete([this] { Finish(); });
}

void TextTips::Finish() {
    transform()->SetLocalPosition(m_startPos);
    gameObject()->SetActive(false);
    IsShow = false;
}

void TextTips::ResetItem() {
    SetText("");
    transform()->SetLocalPosition(m_startPos);
    gameObject()->SetActive(false);
    StopTween();
}

}  // namespace pages
