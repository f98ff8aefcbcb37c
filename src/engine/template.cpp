/*
 * Turns checked JSON into live objects in two steps. Build creates the whole tree with its
 * components while the objects are marked as building; Finish then reads the fields, clears the
 * marks and activates, so a field can name an object that stands later in the JSON. Check runs
 * before every build, which lets Build read names and types without testing them again. Builder
 * and Fields keep pointers and references into the JSON, so it has to outlive them.
 */
#include "engine/template.h"

#include <map>

#include "engine/json_text.h"
#include "engine/log.h"

namespace engine {
namespace {

// Built on the first call, so a registration that runs while another source file's statics are
// initialised finds the map ready.
std::map<std::string, ComponentRegistry::Factory>& Factories() {
    static std::map<std::string, ComponentRegistry::Factory> factories;  // types of the code, not state
    return factories;
}

// A number of a field into target; one that does not fit is an error line and changes nothing.
template <class T>
bool Number(const nlohmann::json& value, const std::string& key, T& target) {
    if (NumberAs(value, target)) return true;
    return Log::Failure("field \"" + key + "\": " + value.dump() + " is out of range");
}

// True only when key holds an array of exactly N numbers that all fit. For N = 3, [1, 2] and [1,
// "2", 3] are refused without a log line.
template <int N>
bool Floats(const nlohmann::json& j, const std::string& key, glm::vec<N, float>& target) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array() || it->size() != N) return false;
    for (auto& v : *it)
        if (!v.is_number()) return false;
    // Filled apart from target, so a bad last element cannot leave target half changed.
    glm::vec<N, float> out;
    for (int i = 0; i < N; ++i)
        if (!Number((*it)[i], key, out[i])) return false;
    target = out;
    return true;
}

// fallback is a copy used as both default and output: Floats overwrites it only on success, so its
// result can be ignored.
glm::vec3 Vec3(const nlohmann::json& j, const char* key, glm::vec3 fallback) {
    Floats(j, key, fallback);
    return fallback;
}

// Checks a node and its children; the first fault found is logged. The depth bound keeps
// the recursive check and build within the stack; objects counts the file's objects so far.
bool Check(const nlohmann::json& node, const std::string& origin, int& objects, int depth = 1) {
    // Counted before the test, so exactly kTemplateObjects objects pass and the next one fails.
    if (++objects > limits::kTemplateObjects) {
        return Log::Failure("template " + origin + ": more than " + std::to_string(limits::kTemplateObjects) + " objects");
    }
    if (depth > limits::kTemplateDepth) {
        return Log::Failure("template " + origin + ": objects nested deeper than " + std::to_string(limits::kTemplateDepth) +
                   " levels");
    }
    // The Template constructor and Build read nodes with value(), which throws on anything but an
    // object.
    if (!node.is_object()) return Log::Failure("template " + origin + ": an object must be a JSON object");
    // value() also throws when the key is there with another type, so a name that is a number has
    // to be refused here.
    if (node.contains("name") && !node["name"].is_string()) {
        return Log::Failure("template " + origin + ": \"name\" must be text");
    }
    if (node.contains("components")) {
        if (!node["components"].is_array()) {
            return Log::Failure("template " + origin + ": \"components\" must be an array");
        }
        for (auto& c : node["components"])
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                return Log::Failure("template " + origin + ": every component needs a \"type\"");
            }
    }
    if (node.contains("children")) {
        if (!node["children"].is_array()) return Log::Failure("template " + origin + ": \"children\" must be an array");
        for (auto& c : node["children"])
            if (!Check(c, origin, objects, depth + 1)) return false;
    }
    return true;
}

// Ties a created object to its JSON node, so the name the file gave can still be found after a
// rename.
struct Built {
    GameObject* object;
    const nlohmann::json* node;
};

// Serves one build: Build runs for each root, the caller adds the results to roots, then Finish
// runs once. Paths are resolved against roots, so they must be complete before Finish.
class Builder {
public:
    Builder(std::string origin, int scene) : origin_(std::move(origin)), scene_(scene) {}

    GameObject* Build(const nlohmann::json& node, Transform* parent) {
        std::string name = node.value("name", std::string("GameObject"));
        GameObject* go = GameObject::Create(name, parent);
        // Only a parentless object is given a scene here; handle 0, which Instantiate passes,
        // leaves the scene that Create chose.
        if (!parent && scene_ != 0) SetScene(go);
        // Set before the first component is added and kept until Finish has read all fields.
        MarkBuilding(go, true);
        Transform* t = go->transform();
        t->SetLocalPosition(Vec3(node, "position", {0, 0, 0}));
        t->SetLocalEulerAngles(Vec3(node, "rotation", {0, 0, 0}));
        t->SetLocalScale(Vec3(node, "scale", {1, 1, 1}));
        if (node.contains("active") && node["active"].is_boolean()) go->SetActive(node["active"].get<bool>());
        // Recorded before the children are built, so built_ lists parents ahead of their children
        // and Finish activates in that order.
        built_.push_back({go, &node});
        if (auto it = node.find("components"); it != node.end()) {
            for (auto& c : *it) {
                std::string type = c["type"].get<std::string>();
                auto component = ComponentRegistry::Create(type);
                // An unknown type costs only that component: the rest of the object and its
                // children are still built.
                if (!component) {
                    Log::Error("template " + origin_ + ": unknown component type \"" + type + "\" on \"" + name + "\"");
                    continue;
                }
                // Set before the object takes the component, so AddComponent already sees the
                // final state.
                if (c.contains("enabled") && c["enabled"].is_boolean()) component->SetEnabled(c["enabled"].get<bool>());
                // The object owns the component from here on; the raw pointer is kept only for
                // Finish to read the fields.
                Component* raw = go->AddComponent(std::move(component));
                components_.emplace_back(raw, &c);
            }
        }
        if (auto it = node.find("children"); it != node.end())
            for (auto& child : *it) Build(child, t);
        return go;
    }

    // Each loop ends before the next begins: code run by an activation finds the fields read on
    // every component of the build, not just on its own object.
    void Finish() {
        // The lambda points at this Builder, which lives on its caller's stack, so a component
        // must not keep the Fields after ReadFields returns.
        auto resolve = [this](const std::string& path) { return Resolve(path); };
        for (auto& [component, data] : components_) component->ReadFields(Fields(*data, resolve));
        for (auto& b : built_) MarkBuilding(b.object, false);
        for (auto& b : built_) {
            // Activating one object may run code that destroys or deactivates a later one, so both
            // are tested right before each turn.
            if (!b.object->IsAlive() || !b.object->activeInHierarchy()) continue;
            ActivateAll(b.object);
        }
    }

    std::vector<GameObject*> roots;

private:
    // For "GameRoot/cameraroot/Main Camera", first is "GameRoot" and the text from index 9 goes to
    // Find on that root. Roots sharing a name are tried in turn, and the loaded scenes are
    // searched only when none has the path.
    GameObject* Resolve(const std::string& path) {
        std::string_view first = std::string_view(path).substr(0, path.find('/'));
        for (GameObject* root : roots) {
            if (NameInFile(root) != first) continue;  // a clone's root is renamed before this
            if (first.size() == path.size()) return root;
            if (Transform* t = root->transform()->Find(std::string_view(path).substr(first.size() + 1)))
                return t->gameObject();
        }
        return GameObject::Find(path);
    }

    // Uses the same default name as Build, so an unnamed root answers to "GameObject". The
    // object's present name counts only when this Builder did not make it.
    std::string NameInFile(GameObject* go) const {
        for (auto& b : built_)
            if (b.object == go) return b.node->value("name", std::string("GameObject"));
        return go->name();
    }

    static void MarkBuilding(GameObject* go, bool building);
    static void ActivateAll(GameObject* go);
    void SetScene(GameObject* go);

    std::string origin_;
    int scene_;
    std::vector<Built> built_;
    std::vector<std::pair<Component*, const nlohmann::json*>> components_;
};

}  // namespace

// Builder needs GameObject's private activation steps; Template is the befriended class.
struct TemplateAccess {
    static void SetBuilding(GameObject* go, bool b) { go->building_ = b; }
    static void ActivateAll(GameObject* go) {
        // Goes by index and reads the size each turn, because an activation may add components and
        // move the vector's storage, which would break an iterator.
        for (size_t i = 0; i < go->components_.size(); ++i) {
            Component* c = go->components_[i].get();
            if (c != go->transform()) go->Activate(c);
        }
    }
    static void SetScene(GameObject* go, int scene) { go->scene_ = scene; }
};

// Defined down here because TemplateAccess has to be complete before its functions can be called.
void Builder::MarkBuilding(GameObject* go, bool building) { TemplateAccess::SetBuilding(go, building); }
void Builder::ActivateAll(GameObject* go) { TemplateAccess::ActivateAll(go); }
void Builder::SetScene(GameObject* go) { TemplateAccess::SetScene(go, scene_); }

// A second registration under the same name replaces the first.
void ComponentRegistry::Add(const std::string& typeName, Factory factory) {
    Factories()[typeName] = std::move(factory);
}

std::unique_ptr<Component> ComponentRegistry::Create(const std::string& typeName) {
    auto it = Factories().find(typeName);
    return it == Factories().end() ? nullptr : it->second();
}

bool ComponentRegistry::Has(const std::string& typeName) { return Factories().count(typeName) > 0; }

Fields::Fields(const nlohmann::json& data, std::function<GameObject*(const std::string&)> resolve)
    : data_(data), resolve_(std::move(resolve)) {}

// A JSON 0 or 1 is a number, not a boolean, so it leaves target as it was.
void Fields::Get(const std::string& key, bool& target) const {
    if (auto it = data_.find(key); it != data_.end() && it->is_boolean()) target = it->get<bool>();
}
void Fields::Get(const std::string& key, int& target) const {
    if (auto it = data_.find(key); it != data_.end() && it->is_number()) Number(*it, key, target);
}
void Fields::Get(const std::string& key, float& target) const {
    if (auto it = data_.find(key); it != data_.end() && it->is_number()) Number(*it, key, target);
}
void Fields::Get(const std::string& key, double& target) const {
    if (auto it = data_.find(key); it != data_.end() && it->is_number()) Number(*it, key, target);
}
void Fields::Get(const std::string& key, std::string& target) const {
    if (auto it = data_.find(key); it != data_.end() && it->is_string()) target = it->get<std::string>();
}
void Fields::Get(const std::string& key, glm::vec2& target) const { Floats(data_, key, target); }
void Fields::Get(const std::string& key, glm::vec3& target) const { Floats(data_, key, target); }
// Replaces the whole list and drops entries that are not text: ["a", 3, "b"] gives a and b, and an
// empty array empties target.
void Fields::Get(const std::string& key, std::vector<std::string>& target) const {
    auto it = data_.find(key);
    if (it == data_.end() || !it->is_array()) return;
    std::vector<std::string> out;
    for (auto& v : *it)
        if (v.is_string()) out.push_back(v.get<std::string>());
    target = std::move(out);
}
// Null stands for a missing key, a value that is not text and a path that finds nothing alike;
// GetRef then leaves its target unchanged.
GameObject* Fields::GetObject(const std::string& key) const {
    auto it = data_.find(key);
    if (it == data_.end() || !it->is_string() || !resolve_) return nullptr;
    return resolve_(it->get<std::string>());
}

std::vector<GameObject*> Fields::GetObjects(const std::string& key) const {
    std::vector<GameObject*> out;
    auto it = data_.find(key);
    if (it == data_.end() || !it->is_array() || !resolve_) return out;
    for (auto& v : *it)
        if (v.is_string())
            if (GameObject* go = resolve_(v.get<std::string>())) out.push_back(go);
    return out;
}

// Reads the name from tree_, as the parameter has already been moved from.
Template::Template(nlohmann::json tree, std::string origin) : tree_(std::move(tree)), origin_(std::move(origin)) {
    name_ = tree_.value("name", std::string("GameObject"));
}

std::shared_ptr<Template> Template::FromJson(nlohmann::json tree, const std::string& origin) {
    int objects = 0;
    if (!Check(tree, origin, objects)) return nullptr;
    // The constructor is private, so make_shared could not call it.
    std::shared_ptr<Template> t(new Template(std::move(tree), origin));
    // Held weakly: a shared pointer to itself would keep the template alive for good.
    t->self_ = t;
    return t;
}

std::shared_ptr<Template> Template::Parse(const std::string& text, const std::string& origin) {
    std::string why;
    auto tree = ParseJson(text, why);
    if (!tree) return Log::Failure("template " + origin + (why.empty() ? " is not valid JSON" : ": " + why), nullptr);
    return FromJson(std::move(*tree), origin);
}

std::shared_ptr<const Template> Template::Self() const { return self_.lock(); }

GameObject* Template::Instantiate(Transform* parent, bool clone) const {
    Builder builder(origin_, 0);
    GameObject* root = builder.Build(tree_, parent);
    builder.roots.push_back(root);
    // Renaming before Finish does not break references: a root "Spark" is now "Spark(Clone)", yet
    // a path starting with "Spark/" still finds its children through NameInFile.
    if (clone) root->SetName(root->name() + "(Clone)");
    TemplateAccess::SetBuilding(root, true);
    root->SetTemplate(Self());
    builder.Finish();
    // Activation may destroy the root itself, so callers can get null even from a valid template.
    return root->IsAlive() ? root : nullptr;
}

bool Template::CheckRoots(const nlohmann::json& objects, const std::string& origin) {
    if (!objects.is_array()) return Log::Failure("scene " + origin + ": \"objects\" must be an array");
    // Shared by all the roots, so the object limit covers the whole scene, while depth starts
    // again at 1 for each root.
    int count = 0;
    for (auto& node : objects)
        if (!Check(node, origin, count)) return false;
    return true;
}

std::vector<GameObject*> Template::BuildRoots(const nlohmann::json& objects, const std::string& origin,
                                              int sceneHandle) {
    std::vector<GameObject*> roots;
    // Everything is checked before anything is created, so a fault in the last root leaves no
    // half-built scene.
    if (!CheckRoots(objects, origin)) return roots;
    Builder builder(origin, sceneHandle);
    // All roots exist before the single Finish, so a field in the first may name an object under
    // the last.
    for (auto& node : objects) builder.roots.push_back(builder.Build(node, nullptr));
    builder.Finish();
    // Roots destroyed during activation are left out, so the result can be shorter than objects.
    for (GameObject* r : builder.roots)
        if (r->IsAlive()) roots.push_back(r);
    return roots;
}

}  // namespace engine
