#pragma once
// Templates: scene-object trees described in JSON, with components made by registered type name.
//
//   { "name": "Spark", "active": true, "position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//     "components": [ { "type": "ParticleSystem", "enabled": true, "duration": 1.5 } ],
//     "children": [ ... ] }
//
// A component's other keys are its fields. A reference field holds an object path
// ("GameRoot/cameraroot/Main Camera"), resolved first within the tree being built, then among the
// loaded scenes.
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/object.h"

namespace engine {

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    template <class T>
    static void Register(const std::string& typeName) {
        Add(typeName, [] { return std::make_unique<T>(); });
    }
    static void Add(const std::string& typeName, Factory factory);
    static std::unique_ptr<Component> Create(const std::string& typeName);
    static bool Has(const std::string& typeName);
};

// The fields of one component as a file gives them.
class Fields {
public:
    Fields(const nlohmann::json& data, std::function<GameObject*(const std::string&)> resolve);

    const nlohmann::json& data() const { return data_; }
    bool Has(const std::string& key) const { return data_.contains(key); }

    // Each leaves target unchanged when the key is absent or of another type.
    void Get(const std::string& key, bool& target) const;
    void Get(const std::string& key, int& target) const;
    void Get(const std::string& key, float& target) const;
    void Get(const std::string& key, double& target) const;
    void Get(const std::string& key, std::string& target) const;
    void Get(const std::string& key, glm::vec2& target) const;
    void Get(const std::string& key, glm::vec3& target) const;
    void Get(const std::string& key, std::vector<std::string>& target) const;
    GameObject* GetObject(const std::string& key) const;
    // An array of object paths; paths that find nothing are left out.
    std::vector<GameObject*> GetObjects(const std::string& key) const;

    template <class T>
    void GetRef(const std::string& key, Ref<T>& target) const {
        if (GameObject* go = GetObject(key)) {
            if constexpr (std::is_same_v<T, GameObject>) target = Ref<T>(go);
            else if constexpr (std::is_same_v<T, Transform>) target = Ref<T>(go->transform());
            else if (T* c = go->GetComponent<T>()) target = Ref<T>(c);
        }
    }

private:
    const nlohmann::json& data_;
    std::function<GameObject*(const std::string&)> resolve_;
};

class Template {
public:
    // Parses and checks a template; logs the reason and returns empty on bad input.
    static std::shared_ptr<Template> Parse(const std::string& text, const std::string& origin);
    static std::shared_ptr<Template> FromJson(nlohmann::json tree, const std::string& origin);

    const std::string& name() const { return name_; }
    const nlohmann::json& tree() const { return tree_; }

    // Builds the tree under parent (in the active scene when parent is empty). A clone's root
    // is named with "(Clone)" appended.
    GameObject* Instantiate(Transform* parent, bool clone) const;

    // Whether a scene file's "objects" can be built; the first fault is logged.
    static bool CheckRoots(const nlohmann::json& objects, const std::string& origin);
    // Builds several root trees at once (a scene file's "objects"), references resolving
    // across all of them; nothing when CheckRoots fails.
    static std::vector<GameObject*> BuildRoots(const nlohmann::json& objects, const std::string& origin,
                                               int sceneHandle);

private:
    Template(nlohmann::json tree, std::string origin);
    std::shared_ptr<const Template> Self() const;

    nlohmann::json tree_;
    std::string name_;
    std::string origin_;
    std::weak_ptr<const Template> self_;
};

}  // namespace engine
