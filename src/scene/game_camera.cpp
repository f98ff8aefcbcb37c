/*
 * Moves the camera on two levels. The rig itself eases towards its target at every fixed step,
 * while the inner camera slides to local offsets under a coroutine that game events start and
 * replace. A win stops that coroutine and hands the inner camera to a path tween, whose completion
 * starts a second tween that turns the rig. The coroutine handle and the tween handle are what
 * later calls use to stop or replace a motion still under way.
 */
#include "scene/game_camera.h"

#include <string>

#include "engine/events.h"
#include "engine/log.h"
#include "engine/template.h"
#include "game/game_define.h"

namespace scene {

namespace GameDefine = game::GameDefine;

void GameCamera::ReadFields(const engine::Fields& f) {
    f.GetRef("m_TargetTran", m_TargetTran);
    f.GetRef("m_MainCamera", m_MainCamera);
    f.Get("m_OrgPos", m_OrgPos);
    f.Get("m_RolePosition", m_RolePosition);
    f.Get("m_CarPosition", m_CarPosition);
    f.Get("m_BulldozerCarPosition", m_BulldozerCarPosition);
    f.Get("m_SkillPosition", m_SkillPosition);
    f.Get("m_SucessPosition", m_SucessPosition);
    f.Get("m_SucessMidPosition", m_SucessMidPosition);
    f.Get("m_SucessAngles", m_SucessAngles);
}

void GameCamera::Awake() {
    using engine::EventDispatcher;
    // Every listener is registered with this component as owner, so OnDestroy can drop them all in
    // one call; the lambdas hold a bare this and must not outlive it.
    EventDispatcher::AddListener<engine::GameObject*>(GameDefine::GAME_MSG_UPDATECAMERATAR, this,
                                                      [this](engine::GameObject* t) { UpdateTarget(t); });
    EventDispatcher::AddListener<>(GameDefine::GAME_MSG_STOPUPDATECAMERA, this, [this] { StopCameraUpdate(); });
    EventDispatcher::AddListener<>(GameDefine::GAME_MSG_PREPAREGAME, this, [this] { PrepareGame(); });
    EventDispatcher::AddListener<int>(GameDefine::GAME_MSG_GETONCARCAMERA, this, [this](int type) { GetOnCar(type); });
    EventDispatcher::AddListener<>(GameDefine::GAME_MSG_GETOFFCARCAMERA, this, [this] { GetOffCar(); });
    EventDispatcher::AddListener<>(GameDefine::GAME_MSG_SKILLREADY, this, [this] { SkillReady(); });
    EventDispatcher::AddListener<>(GameDefine::GAME_MSG_SKILLRELEASE, this, [this] { SkillRelease(); });
    EventDispatcher::AddListener<>(GameDefine::GAME_MSG_GAMESUCESS, this, [this] { ShowSucessCamera(); });
}

void GameCamera::OnDestroy() {
    engine::EventDispatcher::RemoveOwner(this);
    // The flight's completion calls back into this component.
    if (m_SucessTween) m_SucessTween->Kill();
}

void GameCamera::init() { m_transform = engine::Ref<engine::Transform>(transform()); }

void GameCamera::UpdatePosition() {
    if (!m_TargetTran) return;
    // Covers a quarter of the remaining gap per step: a gap of 8 becomes 6, then 4.5, so the rig
    // slows down as it closes in.
    transform()->SetPosition(glm::mix(transform()->position(), m_TargetTran->position(), kFollowFraction));
}

void GameCamera::SetTargetTran(engine::Transform* _trans) { m_TargetTran = engine::Ref<engine::Transform>(_trans); }

// A null target ends the following, just as StopCameraUpdate does.
void GameCamera::UpdateTarget(engine::GameObject* _target) { SetTargetTran(_target ? _target->transform() : nullptr); }

void GameCamera::StopCameraUpdate() { m_TargetTran.reset(); }

engine::Routine GameCamera::UpdateCamera(glm::vec3 _targetpos, float _time, float _delay, float _speed) {
    co_await engine::Wait::Seconds(_delay);
    float remaining = _time;
    // A time of 2 gives about 80 steps. At speed 0.25 each leaves three quarters of the gap, so
    // the camera has practically arrived well before the loop ends; the inner camera is tested at
    // each step because it may go away during a wait.
    while (remaining > 0.0f) {
        co_await engine::Wait::Seconds(kMoveStep);
        remaining -= kMoveStep;
        if (m_MainCamera) m_MainCamera->SetLocalPosition(glm::mix(m_MainCamera->localPosition(), _targetpos, _speed));
    }
}

void GameCamera::StopMove() {
    if (m_CameraCoroutine) StopCoroutine(m_CameraCoroutine);
    m_CameraCoroutine = {};
}

void GameCamera::StartMove(glm::vec3 target, float time, float delay, float speed) {
    // The old move has to end first, or two coroutines would pull the inner camera towards
    // different offsets.
    StopMove();
    m_CameraCoroutine = StartCoroutine(UpdateCamera(target, time, delay, speed));
}

void GameCamera::PrepareGame() {
    StopMove();
    transform()->SetLocalEulerAngles(glm::vec3(0.0f));
    StartMove(m_OrgPos, 2.0f, 0.0f, 0.25f);
}

void GameCamera::GetOnCar(int _cartype) {
    engine::Log::Info("GetOnCar:" + std::to_string(_cartype));
    StartMove(_cartype == CarType::Bulldozer ? m_BulldozerCarPosition : m_CarPosition, 2.0f, 0.0f, 0.25f);
}

void GameCamera::GetOffCar() {
    engine::Log::Info("GetOffCar");
    StartMove(m_RolePosition, 2.0f, 0.0f, 0.25f);
}

void GameCamera::SkillReady() {
    engine::Log::Info("SkillReady");
    StartMove(m_SkillPosition, 1.0f, 0.0f, 0.25f);
}

// The old move stops at once, the camera then holds for 1.5 s and drifts back slowly: about 40
// steps at 0.1 leave some 1.5 percent of the gap.
void GameCamera::SkillRelease() { StartMove(m_CarPosition, 1.0f, 1.5f, 0.1f); }

void GameCamera::ShowSucessCamera() {
    if (!m_TargetTran || !m_MainCamera) return;
    // A running move would write the same local position as the flight.
    StopMove();
    // Starting the path at the present position avoids a jump.
    std::vector<glm::vec3> points{m_MainCamera->localPosition(), m_SucessMidPosition, m_SucessPosition};
    m_SucessTween = engine::Tween::Path(m_MainCamera.get(), std::move(points), 1.5f, engine::PathType::CatmullRom, 10,
                                        engine::Space::Local);
    m_SucessTween->OnComplete([this] { TurnAfterFlight(); });
}

void GameCamera::TurnAfterFlight() {
    // A target cleared during the flight adds no yaw; the turn still ends the victory.
    if (m_TargetTran) m_SucessAngles.y += m_TargetTran->localEulerAngles().y;
    // Takes over the flight's handle, so OnDestroy kills whichever of the two tweens is the
    // latest.
    m_SucessTween = engine::Tween::Rotate(transform(), m_SucessAngles, 1.0f, engine::Space::Local);
}

}  // namespace scene
