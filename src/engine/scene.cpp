#include "engine/scene.h"

#include "engine/bundle.h"
#include "engine/json_text.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/resources.h"
#include "engine/template.h"
#include "engine/world.h"

namespace engine {
namespace {
constexpr int kLoadFrames = 3;  // frames a load takes to reach 0.9

std::string Unknown(const std::string& name) {
    return "scene \"" + name + "\" is neither registered nor in the resources";
}

// "Scenes/Level1.scene.json" -> "Scenes/Level1"; "Level1" for the file name.
std::string WithoutSceneExtension(const std::string& path) {
    for (const char* ext : {".scene.json", ".json"})
        if (path.ends_with(ext)) return path.substr(0, path.size() - std::char_traits<char>::length(ext));
    return path;
}

bool NamesScene(const std::string& path, const std::string& name) {
    std::string stem = WithoutSceneExtension(path);
    return path == name || stem == name || stem.substr(stem.rfind('/') + 1) == name;
}

// A root entry {"template": "Prefabs/X", ...} stands for that template's tree, its other keys
// ("name", "active", "position", ...) replacing the template's. The scene's own bundle is
// asked first. False when a template is missing.
bool ExpandTemplates(nlohmann::json& objects, const std::string& origin, const AssetBundle* bundle) {
    if (!objects.is_array()) return true;  // the builder reports it
    for (auto& node : objects) {
        if (!node.is_object() || !node.contains("template")) continue;
        const auto& path = node["template"];
        std::shared_ptr<Template> t;
        if (path.is_string()) {
            const std::string p = path.get<std::string>();
            t = bundle && bundle->Contains(p) ? bundle->LoadTemplate(p) : Resources::LoadTemplate(p);
        }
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
}  // namespace

// Where a scene comes from: code, or a scene file of a bundle or of the resources.
struct SceneManager::Source {
    const Builder* builder = nullptr;
    std::shared_ptr<AssetBundle> bundle;
    std::string path;  // in the bundle, or under the resources
};

SceneManager::SceneManager(World& world) : world_(world) {}

void SceneManager::Register(const std::string& name, Builder builder) { builders_[name] = std::move(builder); }

void SceneManager::AddSceneBundle(const std::shared_ptr<AssetBundle>& bundle) {
    if (bundle) bundles_.push_back(bundle);
}

std::optional<SceneManager::Source> SceneManager::Find(const std::string& name) const {
    if (auto it = builders_.find(name); it != builders_.end()) return Source{&it->second, nullptr, {}};
    std::erase_if(bundles_, [](const std::weak_ptr<AssetBundle>& b) {
        auto live = b.lock();
        return !live || live->released();
    });
    for (auto it = bundles_.rbegin(); !name.empty() && it != bundles_.rend(); ++it) {
        auto bundle = it->lock();
        for (const std::string& path : bundle->GetAllScenePaths())
            if (NamesScene(path, name)) return Source{nullptr, bundle, path};
    }
    if (Resources::Exists("Scenes/" + name)) return Source{nullptr, nullptr, "Scenes/" + name};
    return std::nullopt;
}

bool SceneManager::Exists(const std::string& name) const { return Find(name).has_value(); }

bool SceneManager::Activate(const std::string& name) {
    auto source = Find(name);
    if (!source) return Log::Failure(Unknown(name));
    // A scene file is read and checked whole before the loaded scene goes: a bad one leaves it.
    nlohmann::json doc;
    const std::string origin = source->bundle ? source->bundle->name() + ":" + source->path : source->path;
    if (!source->builder) {
        auto text = source->bundle ? source->bundle->LoadText(source->path) : Resources::LoadText(source->path);
        if (!text) return Log::Failure("scene file " + origin + " cannot be read");
        std::string why;
        auto parsed = ParseJson(*text, why);
        if (parsed) doc = std::move(*parsed);
        if (!doc.is_object() || !doc.contains("objects")) return Log::Failure("scene file " + origin + " does not parse");
        if (!ExpandTemplates(doc["objects"], origin, source->bundle.get()) || !Template::CheckRoots(doc["objects"], origin))
            return false;
    }
    int old = world_.activeScene();
    world_.SetActiveScene(world_.NewSceneHandle());
    world_.DestroyScene(old);
    active_ = name;
    if (source->builder) (*source->builder)();
    else Template::BuildRoots(doc["objects"], origin, world_.activeScene());
    return true;
}

bool SceneManager::LoadScene(const std::string& name) { return Activate(name); }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    if (!Exists(name)) return Log::Failure(Unknown(name), std::shared_ptr<AsyncOperation>());
    auto op = std::make_shared<AsyncOperation>();
    op->scene_ = name;
    loading_.push_back(op);
    return op;
}

void SceneManager::Step() {
    // One load at a time, in request order, as the engine's loader does.
    if (loading_.empty()) return;
    auto op = loading_.front();
    // Three steps bring progress to 0.3, 0.6 and 0.9; the fourth is the earliest that can
    // activate.
    if (op->framesLoading_ < kLoadFrames) {
        ++op->framesLoading_;
        // the last loading frame lands on 0.9 exactly, where the load waits for activation
        op->progress_ = 0.9f * (static_cast<float>(op->framesLoading_) / kLoadFrames);
        return;
    }
    // A load held here stays at the front, so later requests wait behind it.
    if (!op->allowSceneActivation) return;
    loading_.erase(loading_.begin());
    Activate(op->scene_);
    op->progress_ = 1.0f;
    op->done_ = true;
    // Runs last, so the callback already sees progress 1 and isDone true.
    if (op->completed) op->completed();
}

}  // namespace engine
