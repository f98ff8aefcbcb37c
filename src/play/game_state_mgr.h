#pragma once
// The game-state machine: the six states and the current state code.
#include <memory>
#include <vector>

#include "play/game_state.h"

namespace play {

class GameStateMgr {
public:
    static GameStateMgr* Instance();

    // Appends one object of each state, in state order.
    void InitAllState();
    // Refuses (with an error line) a change to the current state.
    void ChangeGameState(int _state);
    bool CheckChangeState(int _state) const { return _state != m_CurGameState; }
    int GetGameState() const { return m_CurGameState; }
    void EnterState(int _state);
    void ExitState(int _state);
    // Empties the list; the current state stays.
    void ClearState() { m_StateList.clear(); }
    std::size_t stateCount() const { return m_StateList.size(); }

private:
    std::vector<std::unique_ptr<GameBaseState>> m_StateList;
    int m_CurGameState = 0;
};

}  // namespace play
