#pragma once
// Scenes by name: built by code, from a scene file of a loaded scene bundle or from
// "Scenes/<name>" in the resources (looked for in that order); loaded at once or over several
// frames with progress and an activation gate. A scene file is
// {"objects": [root, ...]} with roots in the template format; a root {"template": "Prefabs/X",
// "name": ...} is a copy of that template with the keys it gives replaced.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class World;
class GameObject;
class AssetBundle;

class AsyncOperation {
public:
    float progress() const { return progress_; }  // 0 to 0.9 while loading, 1 when done
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;
    // Called once, when the scene has activated.
    std::function<void()> completed;

private:
    friend class SceneManager;
    std::string scene_;
    float progress_ = 0.0f;
    bool done_ = false;
    int framesLoading_ = 0;
};

class SceneManager {
public:
    using Builder = std::function<void()>;  // creates the scene's objects in the active scene

    explicit SceneManager(World& world);

    // A scene made by code wins over a scene file of the same name.
    void Register(const std::string& name, Builder builder);
    // While the bundle is loaded, its scene files are scenes by their entry path
    // ("Scenes/Level1.scene.json"), that path without extension, or the file name without it
    // ("Level1"); the latest bundle wins. Bundles holding scenes add themselves when loaded.
    void AddSceneBundle(const std::shared_ptr<AssetBundle>& bundle);
    bool Exists(const std::string& name) const;

    // Replaces the loaded scene at once; false (and a log line) when the scene is unknown or bad.
    bool LoadScene(const std::string& name);
    // Loads over a few frames; empty when the scene is unknown.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);

    const std::string& activeSceneName() const { return active_; }
    // Called by the frame loop.
    void Step();

private:
    struct Source;
    std::optional<Source> Find(const std::string& name) const;
    bool Activate(const std::string& name);

    World& world_;
    std::map<std::string, Builder> builders_;
    mutable std::vector<std::weak_ptr<AssetBundle>> bundles_;  // oldest first
    std::vector<std::shared_ptr<AsyncOperation>> loading_;
    std::string active_;
};

}  // namespace engine
