// The game manager's scene-side operations: the scene's root component and camera, returning
// module-root children to the pool, and the win and fail sequences.
#include "content/node_pool_mgr.h"
#include "engine/camera.h"
#include "engine/events.h"
#include "engine/log.h"
#include "game/game_define.h"
#include "pages/tips_mgr.h"
#include "play/game.h"
#include "play/game_mgr.h"
#include "play/game_state_mgr.h"

namespace play {

using game::GameDefine::GameState;

play::Game* GameMgr::Game() const { return m_Game.get(); }
void GameMgr::SetGame(play::Game* value) { m_Game = engine::Ref<play::Game>(value); }
engine::Camera* GameMgr::MainCamera() const { return m_MainCamera.get(); }
void GameMgr::SetMainCamera(engine::Camera* value) { m_MainCamera = engine::Ref<engine::Camera>(value); }

void GameMgr::ClearModuleRoot(const std::string& _name) {
    engine::GameObject* root = GetModuleRoot(_name);
    if (!root) {
        engine::Log::Warning("_root is null");
        return;
    }
    // Returning a child moves it under the pool root, so walk a copy from the end.
    std::vector<engine::Transform*> children = root->transform()->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        engine::GameObject* child = (*it)->gameObject();
        // The child's current name is the pool key, so a renamed object goes back under its new
        // name.
        content::NodePoolMgr::Instance()->RecoveryGameObject(child->name(), child);
    }
}

bool GameMgr::RemoveGameObject(engine::GameObject* _object, bool _recovery) {
    if (!_object) return false;
    if (_recovery) {
        content::NodePoolMgr::Instance()->RecoveryGameObject(_object->name(), _object);
    } else {
        // Detaching first takes the object out of its parent's child list, whatever moment the
        // destruction takes effect.
        _object->transform()->SetParent(nullptr);
        engine::GameObject::Destroy(_object);
    }
    return true;
}

// The flag is set before the change to End because StateEnd reads it on entering: with false it
// sends no success message. End is entered within this call, while Reward waits for the coroutine.
void GameMgr::FailedGame() {
    engine::EventDispatcher::Send(game::GameDefine::GAME_MSG_PAUSEGAME);
    SetIsSucess(false);
    GameStateMgr::Instance()->ChangeGameState(GameState::End);
    m_EndCoroutine = StartCoroutine(FailedSequence());
    if (pages::TipsMgr* tips = pages::TipsMgr::Instance()) tips->Clear();
}

// The current state stays in place here; the coroutine makes the only state change of this path.
void GameMgr::WinGame() {
    engine::EventDispatcher::Send(game::GameDefine::GAME_MSG_PAUSEGAME);
    SetIsSucess(true);
    m_EndCoroutine = StartCoroutine(WinSequence());
    if (pages::TipsMgr* tips = pages::TipsMgr::Instance()) tips->Clear();
}

// The camera message goes out before the state change, so its listeners run while the old state is
// still the current one.
engine::Routine GameMgr::FailedSequence() {
    co_await engine::Wait::Seconds(3.0);
    engine::EventDispatcher::Send(game::GameDefine::GAME_MSG_STOPUPDATECAMERA);
    GameStateMgr::Instance()->ChangeGameState(GameState::Reward);
}

engine::Routine GameMgr::WinSequence() {
    co_await engine::Wait::Seconds(5.0);
    // If Reward is already current when the wait ends, ChangeGameState logs an error and runs no
    // steps.
    GameStateMgr::Instance()->ChangeGameState(GameState::Reward);
}

}  // namespace play
