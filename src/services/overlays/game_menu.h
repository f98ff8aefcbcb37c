#pragma once
// Touch and mouse diagnostics: each frame it sends what the pointers do as "GAME_MSG_DEBUGTEXT"
// lines and shows the two latest lines (type 1 above, type 0 below) in two text fields.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/object.h"

namespace engine {
class InputField;
}

namespace services {

class Touches;

class GameMenu : public engine::Component {
public:
    GameMenu();
    ~GameMenu() override;

    std::string showtext;     // the last line of type 0
    std::string showrultext;  // the last line of type 1
    float x = 0.0f;           // pointer motion added up
    float y = 0.0f;

    // Settable from a scene; no step reads them.
    int count = 0;
    glm::vec2 m_direction{0.0f};
    bool m_UseMobileInput = false;
    bool m_IsTouch = false;
    glm::vec2 m_firstPoint{0.0f};
    int m_touchCount = 0;
    glm::vec2 m_basePoint{0.0f};
    bool m_isShowButton = true;
    int sceenWidth = 1280;
    int sceenHeight = 720;

    void OnShowTextMsg(int type, std::string text);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void AddMouseMotion();
    void ShowLines();

    std::unique_ptr<Touches> touches_;
    engine::Ref<engine::InputField> ruleField_;
    engine::Ref<engine::InputField> textField_;
};

}  // namespace services
