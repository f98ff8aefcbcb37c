/*
 * Gives each game state its code and the steps run on entering and leaving it. Constructors set
 * the code, by which the state machine finds the object; the enter and exit steps then log, send
 * an event or call the scene's Game. They look Game up through the manager each time and keep no
 * pointer, so the call is simply skipped when the scene is gone.
 */
#include "play/game_state.h"

#include "engine/events.h"
#include "engine/log.h"
#include "game/game_define.h"
#include "play/game.h"
#include "play/game_mgr.h"

namespace play {

using game::GameDefine::GameState;

std::string GameStateName(int state) {
    switch (state) {
        case GameState::None: return "None";
        case GameState::Prepare: return "Prepare";
        case GameState::Match: return "Match";
        case GameState::Start: return "Start";
        case GameState::Playing: return "Playing";
        case GameState::End: return "End";
        case GameState::Reward: return "Reward";
        default: return std::to_string(state);
    }
}

namespace {
// The scene's root component, when the scene is there.
Game* SceneGame() {
    // The manager may be missing, or present before SetGame has run, so callers must accept null.
    GameMgr* mgr = GameMgr::Instance();
    return mgr ? mgr->Game() : nullptr;
}
}  // namespace

void GameBaseState::EnterState() { engine::Log::Info("GameBaseState EnterState"); }
void GameBaseState::ExitState() { engine::Log::Info("GameBaseState ExitState"); }

StatePrepare::StatePrepare() { Init(); }
// Init is not virtual, so a call through GameBaseState would run the empty base version; the
// constructor calls this one to set the code.
void StatePrepare::Init() {
    m_StateID = GameState::Prepare;
    engine::Log::Info("StatePrepare");
}
void StatePrepare::ExitState() { engine::Log::Info("---------------------------------Prepare ExitState"); }

StateMatch::StateMatch() { Init(); }
void StateMatch::Init() {
    m_StateID = GameState::Match;
    engine::Log::Info("StateMatch;" + GameStateName(m_StateID));
}
void StateMatch::EnterState() { engine::Log::Info("match enter"); }

StateStart::StateStart() { m_StateID = GameState::Start; }
void StateStart::EnterState() { engine::EventDispatcher::Send(game::GameDefine::GAME_MSG_READYGO); }
void StateStart::ExitState() { engine::Log::Info("ExitState Start"); }

StatePlaying::StatePlaying() { m_StateID = GameState::Playing; }
void StatePlaying::EnterState() {
    engine::Log::Info("StatePlaying EnterState StartGame");
    if (Game* g = SceneGame()) g->StartGame();
}
void StatePlaying::ExitState() { engine::Log::Info("StatePlaying ExitState"); }

StateEnd::StateEnd() { Init(); }
void StateEnd::Init() {
    m_StateID = GameState::End;
    engine::Log::Info("StateEnd");
}
void StateEnd::EnterState() {
    GameMgr* mgr = GameMgr::Instance();
    // The event depends on the flag as it stands on entry, so SetIsSucess must run before the
    // change to End.
    if (mgr && mgr->IsSucess()) engine::EventDispatcher::Send(game::GameDefine::GAME_MSG_GAMESUCESS);
}

StateReward::StateReward() { Init(); }
void StateReward::Init() {
    m_StateID = GameState::Reward;
    engine::Log::Info("StateReward");
}
void StateReward::ExitState() {
    // EndGame belongs to leaving Reward, not to entering it, so it waits until another state is
    // requested.
    if (Game* g = SceneGame()) g->EndGame();
}

}  // namespace play
