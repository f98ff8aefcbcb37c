/*
 * Wires the game scene together when it starts and then leaves it to events and states. Start
 * fills the manager first, then sets up the tips, the born positions and the UI; only after that
 * does it change to Match and call PrePareGame, so listeners of the prepare event find the manager
 * already filled. OnDestroy empties the state list that Start filled.
 */
#include "play/game.h"

#include "engine/camera.h"
#include "engine/events.h"
#include "engine/log.h"
#include "engine/template.h"
#include "game/game_define.h"
#include "pages/tips_mgr.h"
#include "play/game_mgr.h"
#include "play/game_state_mgr.h"
#include "play/game_ui.h"
#include "scene/joystick.h"

namespace play {

void Game::ReadFields(const engine::Fields& fields) {
    fields.GetRef("m_Sphere", m_Sphere);
    fields.GetRef("m_Joystick", m_Joystick);
    fields.GetRef("m_GameUI", m_GameUI);
}

void Game::Start() {
    m_BornPosList.clear();
    // Must come before the ChangeGameState below: with an empty list, EnterState only logs an
    // error and Match's own step is skipped.
    GameStateMgr::Instance()->InitAllState();

    GameMgr* mgr = GameMgr::Instance();
    if (mgr) {
        mgr->Init();
        mgr->SetGame(this);
        mgr->SetGameRoot(gameObject());
        engine::GameObject* cameraObject = engine::GameObject::Find("GameRoot/cameraroot/Main Camera");
        mgr->SetMainCamera(cameraObject ? cameraObject->GetComponent<engine::Camera>() : nullptr);
        mgr->SetPlayersRoot(engine::GameObject::Find("GameRoot/playersroot"));
        mgr->SetTipsRoot(engine::GameObject::Find("GameUI/Tips"));
        mgr->AddModuleRoot("Effect", engine::GameObject::Find("GameRoot/EffectRoot"));
        mgr->AddModuleRoot("ArrowRoot", engine::GameObject::Find("GameRoot/ArrRoot"));
    } else {
        engine::Log::Error("GameMgr is null");
    }

    if (pages::TipsMgr* tips = pages::TipsMgr::Instance()) tips->Init();

    if (engine::GameObject* born = engine::GameObject::Find("GameRoot/BornRoot"))
        for (engine::Transform* child : born->transform()->children()) m_BornPosList.push_back(child->position());

    if (!m_GameUI) engine::Log::Error("m_GameUI is null");
    else m_GameUI->Init();

    GameStateMgr::Instance()->ChangeGameState(game::GameDefine::GameState::Match);
    PrePareGame();
}

// Start appends a full set of states, so without this a second start on the same machine would run
// each state's steps twice.
void Game::OnDestroy() { GameStateMgr::Instance()->ClearState(); }

void Game::PrePareGame() {
    engine::EventDispatcher::Send(game::GameDefine::GAME_MSG_PREPAREGAME);
    if (m_Joystick) m_Joystick->m_IsController = true;
}

void Game::SetSpherePos(float x, float y, float z) {
    if (m_Sphere) m_Sphere->transform()->SetPosition({x, y, z});
}

// With no sphere the origin comes back, which a caller cannot tell from a sphere at (0, 0, 0).
glm::vec3 Game::GetSpherePos() const { return m_Sphere ? m_Sphere->transform()->position() : glm::vec3(0.0f); }

}  // namespace play
