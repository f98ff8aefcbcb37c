#include "engine/scene.h"

#include "engine/json_text.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/resources.h"
#include "engine/template.h"
#include "engine/world.h"

namespace engine {
namespace {
constexpr int kLoadFrames = 3;  // frames a load takes to reach 0.9

// A root entry {"template": "Prefabs/X", ...} stands for that template's tree, its other keys
// ("name", "active", "position", ...) replacing the template's. False when a template is missing.
bool ExpandTemplates(nlohmann::json& objects, const std::string& origin) {
    if (!objects.is_array()) return true;  // the builder reports it
    for (auto& node : objects) {
        if (!node.is_object() || !node.contains("template")) continue;
        const auto& path = node["template"];
        auto t = path.is_string() ? Resources::LoadTemplate(path.get<std::string>()) : nullptr;
        if (!t) {
            return Log::Failure("scene " + origin + ": the template " + path.dump() + " of a root object cannot be loaded");
        }
        nlohmann::json tree = t->tree();
        for (auto& [key, value] : node.items())
            if (key != "template") tree[key] = value;
        node = std::move(tree);
    }
    return true;
}
}

SceneManager::SceneManager(World& world) : world_(world) {}

void SceneManager::Register(const std::string& name, Builder builder) { builders_[name] = std::move(builder); }

bool SceneManager::Exists(const std::string& name) const {
    return builders_.count(name) > 0 || Resources::Exists("Scenes/" + name);
}

bool SceneManager::Build(const std::string& name) {
    if (auto it = builders_.find(name); it != builders_.end()) {
        it->second();
        return true;
    }
    auto text = Resources::LoadText("Scenes/" + name);
    if (!text) return Log::Failure("scene \"" + name + "\" is neither registered nor in the resources");
    std::string why;
    auto parsed = ParseJson(*text, why);
    nlohmann::json doc = parsed ? std::move(*parsed) : nlohmann::json();
    if (!doc.is_object() || !doc.contains("objects")) {
        return Log::Failure("scene file Scenes/" + name + " does not parse");
    }
    if (!ExpandTemplates(doc["objects"], "Scenes/" + name)) return false;
    Template::BuildRoots(doc["objects"], "Scenes/" + name, world_.activeScene());
    return true;
}

bool SceneManager::Activate(const std::string& name) {
    if (!Exists(name)) return Log::Failure("scene \"" + name + "\" is neither registered nor in the resources");
    int old = world_.activeScene();
    world_.SetActiveScene(world_.NewSceneHandle());
    world_.DestroyScene(old);
    active_ = name;
    return Build(name);
}

bool SceneManager::LoadScene(const std::string& name) { return Activate(name); }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    if (!Exists(name)) {
        return Log::Failure("scene \"" + name + "\" is neither registered nor in the resources", nullptr);
    }
    auto op = std::make_shared<AsyncOperation>();
    op->scene_ = name;
    loading_.push_back(op);
    return op;
}

void SceneManager::Step() {
    // One load at a time, in request order, as the engine's loader does.
    if (loading_.empty()) return;
    auto op = loading_.front();
    if (op->framesLoading_ < kLoadFrames) {
        ++op->framesLoading_;
        // the last loading frame lands on 0.9 exactly, where the load waits for activation
        op->progress_ = 0.9f * (static_cast<float>(op->framesLoading_) / kLoadFrames);
        return;
    }
    if (!op->allowSceneActivation) return;
    loading_.erase(loading_.begin());
    Activate(op->scene_);
    op->progress_ = 1.0f;
    op->done_ = true;
    if (op->completed) op->completed();
}

}  // namespace engine
