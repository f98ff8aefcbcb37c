#pragma once
// The manager of the game scene: published when the scene creates it, it keeps the scene's
// roots and named module roots, makes the questions and runs delayed callbacks.
#include <functional>
#include <map>
#include <string>

#include "engine/object.h"
#include "engine/service.h"
#include "frame/base_ui.h"
#include "game/question_data.h"

namespace engine {
class Camera;
}

namespace play {

class Game;

class GameMgr : public frame::BaseUI {
public:
    // Empty until the game scene has created its manager, and again once it is gone.
    static GameMgr* Instance() { return engine::PublishedInstance<GameMgr>(); }

    void Awake() override;

    void SetGameRoot(engine::GameObject* _gameroot);
    void SetPlayersRoot(engine::GameObject* _playersroot);
    void SetTipsRoot(engine::GameObject* _tipsroot);
    engine::GameObject* gameroot() const { return m_gameroot.get(); }
    engine::GameObject* playersroot() const { return m_playersroot.get(); }
    engine::GameObject* tipsroot() const { return m_tipsroot.get(); }
    engine::GameObject* skidmarkroot() const { return m_skidmarkroot.get(); }

    // The first root added under a name stays.
    void AddModuleRoot(const std::string& _name, engine::GameObject* _root);
    engine::GameObject* GetModuleRoot(const std::string& _name) const;
    void AddToModuleRoot(const std::string& _name, engine::GameObject* _object);

    // Calls callback once after _delay seconds of game time, on this manager.
    engine::RoutineHandle DelayCallback(float _delay, std::function<void()> callback);
    static engine::Routine DelayCallbackCoroutine(float _delay, std::function<void()> callback);

    bool IsSucess() const { return m_IsSucess; }
    void SetIsSucess(bool value);

    // The next question of the run (gametype 1 judgement, 2 keypad) from the engine's random
    // generator; it stores the question's level in GameData first.
    game::QuestionData CreateQuestion(int gametype);
    // The level of the run's question count, stored in GameData.m_questionLevel.
    int GetQuestionLevel();

    // The scene's root component and camera, set by the scene start.
    play::Game* Game() const;
    void SetGame(play::Game* value);
    engine::Camera* MainCamera() const;
    void SetMainCamera(engine::Camera* value);

    // Hands every child of a module root back to the object pool, last child first.
    void ClearModuleRoot(const std::string& _name);
    // Pools the object under its own name, or detaches and destroys it; false for no object.
    bool RemoveGameObject(engine::GameObject* _object, bool _recovery);
    // The end sequences: End at once and Reward 3 s later; Reward 5 s later.
    void FailedGame();
    void WinGame();

protected:
    engine::Ref<engine::GameObject> m_gameroot;
    engine::Ref<engine::GameObject> m_playersroot;
    engine::Ref<engine::GameObject> m_tipsroot;
    engine::Ref<engine::GameObject> m_skidmarkroot;
    std::map<std::string, engine::Ref<engine::GameObject>> m_ModuleRootList;
    engine::Ref<engine::Camera> m_MainCamera;
    engine::Ref<play::Game> m_Game;
    engine::RoutineHandle m_EndCoroutine;
    bool m_IsSucess = false;

private:
    engine::Routine FailedSequence();
    engine::Routine WinSequence();

};

}  // namespace play
