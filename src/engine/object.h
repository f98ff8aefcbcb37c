#pragma once
// Scene objects, components, transforms and weak references.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/routine.h"

namespace engine {

class GameObject;
class Transform;
class Fields;
class Template;

// Shared by an object and every reference to it; cleared when the object is destroyed.
struct Lifeline {
    bool alive = true;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<Lifeline>& lifeline() const { return lifeline_; }
    bool IsAlive() const { return lifeline_->alive; }

private:
    std::shared_ptr<Lifeline> lifeline_;
};

// A reference that reads as empty once its target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : life_(target ? target->lifeline() : nullptr), ptr_(target) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    void reset() { life_.reset(); ptr_ = nullptr; }

private:
    std::shared_ptr<Lifeline> life_;
    T* ptr_ = nullptr;
};

// Euler angles in degrees as scenes are authored: applied about z, then x, then y; read back
// in 0..360.
glm::quat EulerRotation(glm::vec3 degrees);
glm::vec3 EulerAnglesOf(glm::quat rotation);

class Component : public Object {
public:
    Component();
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Frame-stepped routines owned by this component; they end when it is destroyed or its
    // object is deactivated. Starting runs the routine at once up to its first wait.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(const RoutineHandle& handle);
    void StopAllCoroutines();

    template <class T>
    T* GetComponent() const;

    // Sets fields from a scene or template file; references resolve against the built tree.
    virtual void ReadFields(const Fields& fields);

    // Steps, called by the engine.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class World;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool destroying_ = false;
};

class Transform : public Component {
public:
    Transform* parent() const { return parent_; }
    // Keeps the world placement when worldPositionStays is true.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // Finds a descendant by a slash-separated path of names ("cameraroot/Main Camera").
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;

    glm::vec3 localPosition() const { return localPosition_; }
    glm::quat localRotation() const { return localRotation_; }
    glm::vec3 localScale() const { return localScale_; }
    glm::vec3 localEulerAngles() const;
    void SetLocalPosition(glm::vec3 p) { localPosition_ = p; }
    void SetLocalRotation(glm::quat q) { localRotation_ = glm::normalize(q); }
    void SetLocalScale(glm::vec3 s) { localScale_ = s; }
    void SetLocalEulerAngles(glm::vec3 degrees);

    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 eulerAngles() const;
    glm::vec3 lossyScale() const;
    void SetPosition(glm::vec3 world);
    void SetRotation(glm::quat world);
    void SetEulerAngles(glm::vec3 degrees);

    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;
    void Translate(glm::vec3 delta, bool world = false);
    void Rotate(glm::vec3 eulerDegrees);
    void LookAt(glm::vec3 target, glm::vec3 worldUp = {0, 1, 0});

    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 TransformPoint(glm::vec3 local) const;
    glm::vec3 InverseTransformPoint(glm::vec3 world) const;
    glm::vec3 TransformDirection(glm::vec3 local) const;
    glm::vec3 InverseTransformDirection(glm::vec3 world) const;

private:
    friend class GameObject;
    friend class World;
    glm::mat4 localMatrix() const;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
};

class GameObject : public Object {
public:
    // Creates an active object in the active scene (or under parent).
    static GameObject* Create(std::string name = "New Game Object", Transform* parent = nullptr);
    // Builds a copy of a template: the copy's name is the template's followed by "(Clone)".
    static GameObject* Instantiate(const Template& source, Transform* parent = nullptr);
    // Builds a copy of the template an object was built from (empty for objects built in code).
    static GameObject* Instantiate(const GameObject& source, Transform* parent = nullptr);

    // Finds an active object by name, or by a path of names from a root ("GameRoot/cameraroot/Main Camera").
    static GameObject* Find(std::string_view nameOrPath);
    template <class T>
    static T* FindObjectOfType();

    // Deferred to the end of the frame; DestroyImmediate acts at once.
    static void Destroy(Object* target);
    static void DestroyImmediate(Object* target);
    static void DontDestroyOnLoad(GameObject* object);

    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Transform* transform() const { return transform_; }
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);
    bool persistent() const { return persistent_; }
    int sceneHandle() const { return scene_; }
    const std::shared_ptr<const Template>& sourceTemplate() const { return template_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    // Adds a component made elsewhere (by type name from a file).
    Component* AddComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        ForEachComponent<T>([&](T* t) { out.push_back(t); });
        return out;
    }
    // GetComponents without the list, for what runs every frame.
    template <class T, class Visit>
    void ForEachComponent(const Visit& visit) const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) visit(t);
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class World;
    friend class Component;
    friend class Transform;
    friend class Template;
    friend struct TemplateAccess;
    explicit GameObject(std::string name);
    void Attach(std::unique_ptr<Component> component);
    void Activate(Component* c);
    void PropagateActive(bool becameActive);
    void SetTemplate(std::shared_ptr<const Template> t) { template_ = std::move(t); }

    std::string name_;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool persistent_ = false;
    bool destroying_ = false;
    bool building_ = false;  // steps wait until a file-built tree has its fields
    int scene_ = 0;
    std::shared_ptr<const Template> template_;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->children())
        if (auto* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (Transform* child : transform_->children())
        for (T* t : child->gameObject()->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

}  // namespace engine

#include "engine/world.h"

namespace engine {
template <class T>
T* GameObject::FindObjectOfType() {
    for (GameObject* root : World::Current().Roots())
        if (T* t = root->GetComponentInChildren<T>(false)) return t;
    return nullptr;
}
}  // namespace engine
