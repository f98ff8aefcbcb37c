/*
 * Holds what the scene start hands over and makes questions and delayed calls for the pages.
 * Module roots are looked up by name, so objects can be attached without knowing the scene's
 * layout. A question takes two steps: its level is stored in GameData, then the shared generator
 * runs with the run's question count. Delayed callbacks run as coroutines on this component.
 */
#include "play/game_mgr.h"

#include "engine/log.h"
#include "engine/random.h"
#include "game/game_data.h"
#include "game/question_generator.h"
#include "helpers/text_format.h"

namespace play {

void GameMgr::Awake() {
    // Published before Init, so code reached from Init can already find this manager through
    // Instance().
    engine::InstanceHandle<GameMgr>() = engine::Ref<GameMgr>(this);
    Init();
}

int GameMgr::GetQuestionLevel() {
    game::GameData& data = game::GameData::Instance();
    data.m_questionLevel = game::QuestionLevel(data.m_QuestionCount);
    return data.m_questionLevel;
}

game::QuestionData GameMgr::CreateQuestion(int gametype) {
    GetQuestionLevel();
    // The upper bound goes in as to + 1, which keeps to itself drawable when Range excludes its
    // upper end: a request for 1 to 9 becomes Range(1, 10).
    return game::GenerateQuestion(game::GameData::Instance().m_QuestionCount, gametype,
                            [](int from, int to) { return engine::Random::Range(from, to + 1); });
}

void GameMgr::SetGameRoot(engine::GameObject* _gameroot) {
    if (!_gameroot) engine::Log::Warning("_gameroot is null");
    m_gameroot = _gameroot;
}

void GameMgr::SetPlayersRoot(engine::GameObject* _playersroot) {
    if (!_playersroot) engine::Log::Warning("_playersroot is null");
    m_playersroot = _playersroot;
}

void GameMgr::SetTipsRoot(engine::GameObject* _tipsroot) {
    if (!_tipsroot) engine::Log::Warning("_playersroot is null");
    m_tipsroot = _tipsroot;
}

void GameMgr::AddModuleRoot(const std::string& _name, engine::GameObject* _root) {
    // emplace leaves an existing entry alone, so a null root added first keeps the name too.
    m_ModuleRootList.emplace(_name, engine::Ref<engine::GameObject>(_root));
}

engine::GameObject* GameMgr::GetModuleRoot(const std::string& _name) const {
    auto it = m_ModuleRootList.find(_name);
    return it == m_ModuleRootList.end() ? nullptr : it->second.get();
}

void GameMgr::AddToModuleRoot(const std::string& _name, engine::GameObject* _object) {
    engine::GameObject* root = GetModuleRoot(_name);
    if (!root) {
        engine::Log::Warning("_root is null:" + _name);
        return;
    }
    if (!_object) {
        engine::Log::Warning("_object is null:" + _name);
        return;
    }
    _object->transform()->SetParent(root->transform());
}

engine::RoutineHandle GameMgr::DelayCallback(float _delay, std::function<void()> callback) {
    return StartCoroutine(DelayCallbackCoroutine(_delay, std::move(callback)));
}

// The callback is taken by value because the coroutine frame must own it across the wait; a
// reference could dangle by the time it is called.
engine::Routine GameMgr::DelayCallbackCoroutine(float _delay, std::function<void()> callback) {
    co_await engine::Wait::Seconds(_delay);
    if (callback) callback();
}

void GameMgr::SetIsSucess(bool value) {
    engine::Log::Info(std::string("IsSucess:") + helpers::FormatBool(m_IsSucess));
    m_IsSucess = value;
}

}  // namespace play
