#include "services/overlays/game_menu.h"

#include "engine/camera.h"
#include "engine/engine_ui.h"
#include "engine/events.h"
#include "engine/input.h"
#include "engine/world.h"
#include "frame/vector_text.h"
#include "game/game_define.h"
#include "helpers/text_format.h"
#include "services/overlays/overlay_gui.h"
#include "services/overlays/touches.h"

namespace services {
namespace {

using engine::EventDispatcher;
using game::GameDefine::GAME_MSG_DEBUGTEXT;

constexpr float kGroupWidth = 500;
constexpr float kSpace = 50;
constexpr float kFieldHeight = 24;

glm::vec3 MousePosition() {
    return glm::vec3(engine::ScreenPointFromInput(engine::World::Current().input().mousePosition()), 0.0f);
}

}  // namespace

GameMenu::GameMenu() = default;
GameMenu::~GameMenu() = default;

void GameMenu::OnShowTextMsg(int type, std::string text) {
    if (type == 1) showrultext = std::move(text);
    else if (type == 0) showtext = std::move(text);
    else return;
    ShowLines();
}

void GameMenu::Start() {
    touches_ = std::make_unique<Touches>();
    EventDispatcher::AddListener<int, std::string>(GAME_MSG_DEBUGTEXT, this,
                                                   [this](int type, std::string text) { OnShowTextMsg(type, std::move(text)); });
    engine::GameObject* canvas = overlay_gui::MakeCanvas(*gameObject(), "GameMenu");
    ruleField_ = overlay_gui::TextField(*canvas, "showrultext", {0, kSpace, kGroupWidth, kFieldHeight});
    textField_ = overlay_gui::TextField(*canvas, "showtext", {0, kSpace + kFieldHeight + 2, kGroupWidth, kFieldHeight});
}

void GameMenu::Update() {
    std::vector<Touches::Touch> touches = touches_->Current();
    EventDispatcher::Send(GAME_MSG_DEBUGTEXT, 1, "Input.touchCount=" + std::to_string(touches.size()));
    if (engine::World::Current().input().GetMouseButton()) {
        AddMouseMotion();
        EventDispatcher::Send(GAME_MSG_DEBUGTEXT, 0,
                              "GetMouseButton x=" + helpers::FormatFloat(x) + ":y=" + helpers::FormatFloat(y));
    }
    if (touches.size() == 1 && touches[0].moved) {
        AddMouseMotion();
        EventDispatcher::Send(GAME_MSG_DEBUGTEXT, 0,
                              "touchCount=1:x=" + frame::FormatVector(touches[0].position) +
                                  ":mousePosition=" + frame::FormatVector(MousePosition()));
    }
    if (touches.size() >= 2 && (touches[0].moved || touches[1].moved)) {
        EventDispatcher::Send(GAME_MSG_DEBUGTEXT, 0,
                              "Count>2:Pos1=" + frame::FormatVector(touches[0].position) + ":Pos2=" +
                                  frame::FormatVector(touches[1].position) + ":mPos=" + frame::FormatVector(MousePosition()));
    }
}

// The mouse axes: the pointer's motion this frame, in screen pixels with y up.
void GameMenu::AddMouseMotion() {
    glm::vec2 axes = touches_->motion();
    x += axes.x;
    y -= axes.y;
}

void GameMenu::ShowLines() {
    if (ruleField_ && ruleField_->text != showrultext) ruleField_->SetText(showrultext);
    if (textField_ && textField_->text != showtext) textField_->SetText(showtext);
}

// A handler left behind would be called on a destroyed overlay by the next sender.
void GameMenu::OnDestroy() { EventDispatcher::RemoveOwner(this); }

}  // namespace services
