#include "services/general/game_utils.h"

#include "content/node_pool_mgr.h"
#include "engine/application.h"
#include "engine/bundle.h"
#include "engine/log.h"
#include "engine/particles.h"
#include "engine/scene.h"
#include "engine/web.h"
#include "engine/world.h"
#include "helpers/text_format.h"

namespace services {

void GameUtils::Awake() { engine::InstanceHandle<GameUtils>() = engine::Ref<GameUtils>(this); }

void GameUtils::DelayCallback(const std::string& _key, float _delaytime, Callback _callback) {
    StopCoroutineByKey(_key);
    m_CoroutineDic[_key] = StartCoroutine(DelayCoroutine(_delaytime, std::move(_callback)));
}

engine::Routine GameUtils::DelayCoroutine(float delay, Callback callback) {
    co_await engine::Wait::Seconds(delay);
    if (callback) callback();
}

void GameUtils::StopCoroutineByKey(const std::string& _key) {
    auto it = m_CoroutineDic.find(_key);
    if (it == m_CoroutineDic.end()) return;
    StopCoroutine(it->second);
    m_CoroutineDic.erase(it);
}

void GameUtils::StopAllCoroution() {
    std::map<std::string, engine::RoutineHandle> all;
    all.swap(m_CoroutineDic);
    for (auto& [key, handle] : all) StopCoroutine(handle);
}

engine::GameObject* GameUtils::ShowLocalEffect(const std::string& _name, engine::Transform* _parent,
                                               glm::vec3 _localPos, const Callback&) {
    return ShowPooled(_name, _parent, _localPos, true);
}

engine::GameObject* GameUtils::ShowEffect(const std::string& _name, engine::Transform* _parent, glm::vec3 _localPos,
                                          const Callback&) {
    return ShowPooled(_name, _parent, _localPos, false);
}

engine::GameObject* GameUtils::ShowPooled(const std::string& name, engine::Transform* parent, glm::vec3 position,
                                          bool local) {
    engine::GameObject* effect = content::NodePoolMgr::Instance()->GetGameObject(name);
    if (!effect) return nullptr;
    effect->SetActive(true);
    effect->transform()->SetParent(parent, true);
    if (local) effect->transform()->SetLocalPosition(position);
    else effect->transform()->SetPosition(position);
    if (auto* particles = effect->GetComponent<engine::ParticleSystem>()) {
        particles->Stop(true, true);
        particles->Play(true);
    }
    return effect;
}

void GameUtils::LoadScene(const std::string& _scenename, Callback _callback) {
    m_IsLoadSceneSucess = false;
    StartCoroutine(LoadSceneCoroutine(_scenename, std::move(_callback)));
}

engine::Routine GameUtils::LoadSceneCoroutine(std::string name, Callback callback) {
    async = engine::World::Current().scenes().LoadSceneAsync(name);
    if (!async) {
        engine::Log::Error("GameUtils: no scene named " + name);
        co_return;
    }
    async->allowSceneActivation = true;
    while (!async->isDone()) {
        engine::Log::Info("async.progress:" + helpers::FormatFloat(async->progress()));
        co_await engine::Wait::NextFrame();
    }
    m_IsLoadSceneSucess = true;
    if (callback) callback();
}

void GameUtils::LoadABScene(const std::string& _scenename, SceneCallback _callback, const std::string& netpath) {
    m_IsLoadSceneSucess = false;
    StartCoroutine(LoadABSceneCoroutine(_scenename, std::move(_callback),
                                        netpath + "/" + engine::Application::allScenesBundleName()));
}

engine::Routine GameUtils::LoadABSceneCoroutine(std::string name, SceneCallback callback, std::string url) {
    auto request = engine::WebRequest::GetAssetBundle(url);
    co_await request->Send();
    std::optional<std::string> answer;
    if (auto bundle = request->result() == engine::WebResult::Success ? request->assetBundle() : nullptr) {
        m_SceneBundle = bundle;
        answer = "";
        for (const std::string& path : bundle->GetAllScenePaths()) {
            if (path.find(name) != std::string::npos) {
                answer = path;
                break;
            }
        }
    }
    if (callback) callback(answer);
}

}  // namespace services
