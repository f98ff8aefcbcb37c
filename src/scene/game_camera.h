#pragma once
// The camera rig: follows a target, moves the inner camera to preset offsets on the game's
// events, and plays a short flight and turn when a game is won.
#include <glm/glm.hpp>

#include "engine/object.h"
#include "engine/tween.h"

namespace scene {

// Car types of the game's constants.
struct CarType {
    static constexpr int None = 0;
    static constexpr int Yellow = 1;
    static constexpr int Blue = 2;
    static constexpr int Black = 3;
    static constexpr int Bulldozer = 4;
};

class GameCamera : public engine::Component {
public:
    static constexpr float kFollowFraction = 0.25f;
    static constexpr float kMoveStep = 0.025f;

    engine::Ref<engine::Transform> m_TargetTran;
    engine::Ref<engine::Transform> m_transform;
    engine::Ref<engine::Transform> m_MainCamera;
    glm::vec3 m_OrgPos{0.0f};
    glm::vec3 m_RolePosition{0.0f};
    glm::vec3 m_CarPosition{0.0f};
    glm::vec3 m_BulldozerCarPosition{0.0f};
    glm::vec3 m_SkillPosition{0.0f};
    glm::vec3 m_SucessPosition{0.0f};
    glm::vec3 m_SucessMidPosition{0.0f};
    glm::vec3 m_SucessAngles{0.0f};
    engine::RoutineHandle m_CameraCoroutine;

    void ReadFields(const engine::Fields& fields) override;
    void Awake() override;
    void Start() override { init(); }
    void FixedUpdate() override { UpdatePosition(); }
    void OnDestroy() override;

    void init();
    void UpdatePosition();
    void SetTargetTran(engine::Transform* _trans);
    // Waits _delay, then every 0.025 s for _time seconds moves the inner camera _speed of the
    // remaining way to _targetpos.
    engine::Routine UpdateCamera(glm::vec3 _targetpos, float _time, float _delay, float _speed);

    void UpdateTarget(engine::GameObject* _target);
    void StopCameraUpdate();
    void PrepareGame();
    void GetOnCar(int _cartype);
    void GetOffCar();
    void SkillReady();
    void SkillRelease();
    void ShowSucessCamera();

private:
    void StopMove();
    void StartMove(glm::vec3 target, float time, float delay, float speed);
    void TurnAfterFlight();

    engine::Tween::Handle m_SucessTween;
};

}  // namespace scene
