#pragma once
// The states of the game scene. Each is a plain object made by the state machine; entering and
// leaving a state runs its own steps.
#include <string>

namespace play {

// The name of a state code ("Match"), or its number when it is not a known code.
std::string GameStateName(int state);

class GameBaseState {
public:
    virtual ~GameBaseState() = default;
    void Init() {}
    int GetStateID() const { return m_StateID; }
    virtual void EnterState();
    virtual void ExitState();

protected:
    int m_StateID = 0;
};

class StatePrepare : public GameBaseState {
public:
    StatePrepare();
    void Init();
    void EnterState() override {}
    void ExitState() override;
};

class StateMatch : public GameBaseState {
public:
    StateMatch();
    void Init();
    void EnterState() override;
    void ExitState() override {}
};

class StateStart : public GameBaseState {
public:
    StateStart();
    void EnterState() override;
    void ExitState() override;
};

class StatePlaying : public GameBaseState {
public:
    StatePlaying();
    void EnterState() override;
    void ExitState() override;
};

class StateEnd : public GameBaseState {
public:
    StateEnd();
    void Init();
    void EnterState() override;
    void ExitState() override {}
};

class StateReward : public GameBaseState {
public:
    StateReward();
    void Init();
    void EnterState() override {}
    void ExitState() override;
};

}  // namespace play
