/*
 * Turns pointer events into game messages. A drag shows the stick and sends a start message, each
 * movement places the knob and may report angle and strength, and the end of the drag hides the
 * stick and sends a stop message. Presses are timed separately to detect double taps, and clicks
 * cast a ray into the scene. Drag handling depends on m_IsController, which is tested at each drag
 * event.
 */
#include "scene/joystick.h"

#include <cmath>
#include <string>

#include "engine/camera.h"
#include "engine/events.h"
#include "engine/log.h"
#include "engine/template.h"
#include "engine/time.h"
#include "engine/world.h"
#include "game/game_define.h"

namespace scene {

namespace GameDefine = game::GameDefine;

void Joystick::ReadFields(const engine::Fields& fields) {
    fields.GetRef("m_MainCamera", m_MainCamera);
    fields.Get("m_IsController", m_IsController);
}

void Joystick::init() {
    // A camera given by the scene wins; the main camera is the fallback.
    if (!m_MainCamera) m_MainCamera = engine::Ref<engine::Camera>(engine::Camera::main());
    m_transform = engine::Ref<engine::Transform>(transform());
    m_Dir = engine::Ref<engine::Transform>(transform()->Find("dir"));
    m_BackImage = engine::Ref<engine::Transform>(transform()->Find("back"));
    engine::Log::Info("m_Dir.name:" + (m_Dir ? m_Dir->name() : std::string()));
    ShowStick(false);
}

void Joystick::ShowStick(bool show) {
    if (m_Dir) m_Dir->gameObject()->SetActive(show);
    if (m_BackImage) m_BackImage->gameObject()->SetActive(show);
}

void Joystick::Stop() {
    x = y = 0.0f;
    if (m_Dir) m_Dir->SetLocalPosition(glm::vec3(0.0f));
    ShowStick(false);
    engine::EventDispatcher::Send(GameDefine::GAME_MSG_MOVESTOP);
}

void Joystick::SetIsController(bool _iscontroller) {
    m_IsController = _iscontroller;
    // Drag events are ignored from here on, so a drag in progress has to be ended now, or the knob
    // would stay visible and no stop message would follow.
    if (!_iscontroller) Stop();
}

void Joystick::OnBeginDrag(engine::PointerEventData&) {
    if (!m_IsController) return;
    const engine::World& world = engine::World::Current();
    // The stick appears at a fixed place, not under the finger: a 1080 x 1920 screen gives (360,
    // 480), by integer division.
    x = static_cast<float>(world.screenWidth() / 3);
    y = static_cast<float>(world.screenHeight() / 4);
    m_DefaultPos.x = x;
    m_DefaultPos.y = y;
    transform()->SetPosition({x, y, m_DefaultPos.z});
    ShowStick(true);
    engine::EventDispatcher::Send(GameDefine::GAME_MSG_MOVESTART);
}

void Joystick::Follow(const engine::PointerEventData& e) {
    x += e.delta.x;
    y -= e.delta.y;
    MoveKnob({e.position, 0.0f});
}

void Joystick::OnDrag(engine::PointerEventData& e) {
    if (!m_IsController) return;
    Follow(e);
}

void Joystick::MoveKnob(glm::vec3 p) {
    if (!m_Dir) return;
    m_Dir->SetPosition(p);
    // Read back in local units, so that the radius is measured from the stick's centre. A local
    // offset of (300, 400) has length 500 and is cut to (120, 160), which reports a strength of
    // 200.
    glm::vec3 local = m_Dir->localPosition();
    float d = glm::length(local);
    if (d > kMaxRadius) {
        local = glm::normalize(local) * kMaxRadius;
        m_Dir->SetLocalPosition(local);
        d = kMaxRadius;
    }
    if (local.x == 0.0f) return;
    // The arctangent covers half a circle, so the sign of x picks the side. An offset of (100,
    // 100) gives about 45 - 90 = -45, and (-100, 100) about -45 + 90 = 45: zero points up and
    // angles grow counterclockwise.
    double a = std::atan(static_cast<double>(local.y) / local.x) * kDegreesPerRadian;
    a += local.x > 0 ? -90.0 : 90.0;
    m_angle.z = static_cast<float>(a);
    m_Dir->SetEulerAngles({m_angle.x, m_angle.y, m_angle.z});
    // Reported as the engine reads the angle back, in 0..360.
    engine::EventDispatcher::Send(GameDefine::GAME_MSG_MOVE, m_Dir->eulerAngles().z, d);
}

void Joystick::OnEndDrag(engine::PointerEventData& e) {
    if (!m_IsController) return;
    Follow(e);
    if (std::fabs(x) < kTapSlop && std::fabs(y) < kTapSlop) Pick(e.position);
    Stop();
}

void Joystick::OnPointerDown(engine::PointerEventData&) {
    float t = static_cast<float>(engine::Time::realtimeSinceStartup());
    secondClicked = t;
    // A double tap leaves firstClicked alone, so the window runs from the first press: of presses
    // at 10.0, 10.1 and 10.3 s the second completes a double tap and the third opens a new window.
    if (t - firstClicked < kDoubleClickWindow) {
        engine::Log::Info("----------------------------双击---------------------------------");
        engine::EventDispatcher::Send(GameDefine::GAME_MSG_DOUBLECLICK);
        IsDoubleClick = true;
    } else {
        IsDoubleClick = false;
        firstClicked = t;
    }
}

void Joystick::OnPointerUp(engine::PointerEventData&) {
    // The release is reported just for a press that completed a double tap.
    if (!m_IsController || !IsDoubleClick) return;
    engine::Log::Info("----------------------------双击------释放---------------------------");
    engine::EventDispatcher::Send(GameDefine::GAME_MSG_DOUBLECLICKRELEASE);
    IsDoubleClick = false;
}

void Joystick::OnPointerClick(engine::PointerEventData& e) { Pick(e.position); }

void Joystick::Pick(glm::vec2 screenPoint) {
    if (!m_MainCamera) return;
    engine::Ray ray = m_MainCamera->ScreenPointToRay(screenPoint);
    if (engine::Physics::Raycast(ray, hit, kPickDistance) && hit.collider)
        engine::EventDispatcher::SendTo(hit.gameObject(), "OnChoose");
}

}  // namespace scene
