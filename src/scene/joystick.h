#pragma once
// The on-screen stick: while control is allowed it turns drags into a direction angle and a
// strength, reports double taps, and picks the scene object under a tap ("OnChoose").
#include <glm/glm.hpp>

#include <limits>

#include "engine/engine_ui.h"
#include "engine/physics.h"
#include "frame/base_ui.h"

namespace engine {
class Camera;
}

namespace scene {

class Joystick : public frame::BaseUI,
                 public engine::IBeginDragHandler,
                 public engine::IDragHandler,
                 public engine::IEndDragHandler,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler,
                 public engine::IPointerClickHandler {
public:
    static constexpr float kMaxRadius = 200.0f;
    static constexpr float kDoubleClickWindow = 0.25f;
    static constexpr float kTapSlop = 1.5f;
    static constexpr float kPickDistance = 100.0f;
    // Degrees per radian as the stick has always computed them (180 / 3.14).
    static constexpr double kDegreesPerRadian = 57.324840764331206;

    engine::Ref<engine::Camera> m_MainCamera;
    engine::RaycastHit hit;
    engine::Ref<engine::Transform> m_transform;
    engine::Ref<engine::Transform> m_BackImage;
    engine::Ref<engine::Transform> m_Dir;
    float x = 0.0f;
    float y = 0.0f;
    bool m_IsController = false;
    glm::vec3 m_DefaultPos{0.0f};
    // Far in the past, so that the first press after start-up never completes a double tap.
    float firstClicked = -std::numeric_limits<float>::infinity();
    float secondClicked = 0.0f;
    bool IsDoubleClick = false;
    glm::vec3 m_angle{0.0f};

    void ReadFields(const engine::Fields& fields) override;
    void Start() override { init(); }
    void init();

    void SetIsController(bool _iscontroller);
    // Ends any drag: the knob goes back and hides, "GAME_MSG_MOVESTOP" is sent.
    void Stop();

    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnPointerClick(engine::PointerEventData& e) override;

private:
    void Follow(const engine::PointerEventData& e);
    // Puts the knob at a world point, clamped to the stick's radius, and reports the direction.
    void MoveKnob(glm::vec3 p);
    void Pick(glm::vec2 screenPoint);
    void ShowStick(bool show);
};

}  // namespace scene
