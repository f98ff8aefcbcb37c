/*
 * Keeps the state objects and moves between them by code. A change is checked against the current
 * code, runs the old state's exit step, then the new one's enter step, and records the new code
 * last. InitAllState must fill the list before the first change.
 */
#include "play/game_state_mgr.h"

#include "engine/log.h"
#include "engine/world.h"
#include "game/game_define.h"

namespace play {

GameStateMgr* GameStateMgr::Instance() { return &engine::World::Current().Owned<GameStateMgr>(); }

void GameStateMgr::InitAllState() {
    m_StateList.push_back(std::make_unique<StatePrepare>());
    m_StateList.push_back(std::make_unique<StateMatch>());
    m_StateList.push_back(std::make_unique<StateStart>());
    m_StateList.push_back(std::make_unique<StatePlaying>());
    m_StateList.push_back(std::make_unique<StateEnd>());
    m_StateList.push_back(std::make_unique<StateReward>());
}

void GameStateMgr::ChangeGameState(int _state) {
    if (!CheckChangeState(_state)) {
        std::string name = GameStateName(_state);
        engine::Log::Error(name + "状态转换失败:" + name);
        return;
    }
    if (m_CurGameState != game::GameDefine::GameState::None) ExitState(m_CurGameState);
    EnterState(_state);
    // Stored last, so both steps still see the old code; a step that changed the state itself
    // would have its change overwritten here.
    m_CurGameState = _state;
}

void GameStateMgr::EnterState(int _state) {
    if (m_StateList.empty()) {
        engine::Log::Error("m_StateList is null !");
        // ChangeGameState still records the new code after this return.
        return;
    }
    // A state's step may change the list (a scene torn down from it): walk by index.
    for (std::size_t i = 0; i < m_StateList.size(); ++i)
        if (m_StateList[i]->GetStateID() == _state) m_StateList[i]->EnterState();
}

void GameStateMgr::ExitState(int _state) {
    for (std::size_t i = 0; i < m_StateList.size(); ++i)
        if (m_StateList[i]->GetStateID() == _state) m_StateList[i]->ExitState();
}

}  // namespace play
