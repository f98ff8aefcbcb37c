#pragma once
// One floating tip: shown at a position, it rises for three seconds and hides.
#include <glm/glm.hpp>

#include <string>

#include "engine/object.h"
#include "engine/tween.h"

namespace engine {
class Text;
}

namespace pages {

class TextTips : public engine::Component {
public:
    static constexpr float kRowHeight = 80.0f;
    static constexpr float kRise = 200.0f;
    static constexpr float kRiseSeconds = 3.0f;

    engine::Ref<engine::Transform> m_transform;
    glm::vec3 m_startPos{0.0f};
    engine::Ref<engine::Text> m_tipstext;
    bool IsShow = false;
    int ID = 0;
    engine::Tween::Handle m_Tween;

    void Awake() override;
    void OnDestroy() override { StopTween(); }

    void SetText(const std::string& _text);
    // A tip asked for at or above y 80 stays there; below it goes one row lower.
    void ShowText(const std::string& _text, glm::vec3 _pos);
    void Finish();
    // Makes a showing tip ready to be shown again at once: no Finish, IsShow unchanged.
    void ResetItem();
    bool GetIsShow() const { return IsShow; }
    // Stops the rise where it is.
    void StopTween();
};

}  // namespace pages
