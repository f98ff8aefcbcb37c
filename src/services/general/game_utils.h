#pragma once
// A scene component of delayed callbacks and keyed routines, pooled effects, and scene loads.
// It publishes itself through Instance when created. Its routines run on it: they end when
// its object is disabled or destroyed, so a load that replaces the scene calls back only when
// the component sits on an object that survives scene loads.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/object.h"
#include "engine/service.h"

namespace engine {
class AssetBundle;
class AsyncOperation;
}  // namespace engine

namespace services {

class GameUtils : public engine::Component {
public:
    using Callback = std::function<void()>;
    // The scene path found in a scene bundle: empty when none matches, none when there is no bundle.
    using SceneCallback = std::function<void(const std::optional<std::string>&)>;

    static GameUtils* Instance() { return engine::PublishedInstance<GameUtils>(); }
    void Awake() override;

    // Runs _callback once after _delaytime seconds of scaled game time (it stands still at time
    // scale 0). A delay under the same key is stopped first; each key keeps its own callback.
    void DelayCallback(const std::string& _key, float _delaytime, Callback _callback);
    void StopCoroutineByKey(const std::string& _key);
    void StopAllCoroution();

    // A pooled object named _name, active, under _parent at that local (or world) position,
    // its particle systems started again; none (the pool warns) when the pool has no such
    // object. The callback is never invoked.
    engine::GameObject* ShowLocalEffect(const std::string& _name, engine::Transform* _parent, glm::vec3 _localPos,
                                        const Callback& _callback);
    engine::GameObject* ShowEffect(const std::string& _name, engine::Transform* _parent, glm::vec3 _localPos,
                                   const Callback& _callback);

    // Loads the scene over several frames in place of the loaded ones, writing
    // "async.progress:<progress>" each frame until it is done; then calls back.
    void LoadScene(const std::string& _scenename, Callback _callback);
    // Downloads "{netpath}/{all-scenes bundle}" and calls back with its first scene path that
    // contains _scenename. The bundle stays loaded so that the caller can use that path.
    void LoadABScene(const std::string& _scenename, SceneCallback _callback, const std::string& netpath);
    const std::shared_ptr<engine::AssetBundle>& sceneBundle() const { return m_SceneBundle; }

    bool GetIsSceneLoadSucess() const { return m_IsLoadSceneSucess; }
    void SetIsMatchFinished(bool finished) { m_IsMatchFinished = finished; }
    bool GetIsMatchFinished() const { return m_IsMatchFinished; }
    std::size_t registeredCount() const { return m_CoroutineDic.size(); }

private:
    engine::GameObject* ShowPooled(const std::string& name, engine::Transform* parent, glm::vec3 position, bool local);
    engine::Routine DelayCoroutine(float delay, Callback callback);
    engine::Routine LoadSceneCoroutine(std::string name, Callback callback);
    engine::Routine LoadABSceneCoroutine(std::string name, SceneCallback callback, std::string url);

    std::map<std::string, engine::RoutineHandle> m_CoroutineDic;
    std::shared_ptr<engine::AsyncOperation> async;
    std::shared_ptr<engine::AssetBundle> m_SceneBundle;
    bool m_IsLoadSceneSucess = false;
    bool m_IsMatchFinished = false;
};

}  // namespace services
