/*
 * Builds the tree of scene objects and carries their active state to their components. A new
 * object passes into the world's ownership and gets a transform first; later components go through
 * Attach and Activate, which run Awake and OnEnable and queue Start. Changing an object's active
 * flag walks its subtree and calls OnEnable or OnDisable where the effective state changed.
 * Transforms store local values only, so world values are worked out through the parent chain on
 * every read, and world setters convert back into the parent's space.
 */
#include "engine/object.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>

#include "engine/template.h"

namespace engine {

// The flag is a separate shared allocation, so a Ref can still read it after the object's memory
// is gone.
Object::Object() : lifeline_(std::make_shared<Lifeline>()) {}

Object::~Object() { lifeline_->alive = false; }

// The rightmost factor acts first, so a vector is turned about z, then x, then y. EulerAnglesOf
// relies on this same order.
glm::quat EulerRotation(glm::vec3 d) {
    glm::vec3 r = glm::radians(d);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

// fmod keeps the sign, so -90 becomes 270 by adding a turn. Results within 0.0001 of 360 become 0,
// so rounding noise just below zero does not read as a full turn.
static float Degrees360(float radians) {
    float d = std::fmod(glm::degrees(radians), 360.0f);
    if (d < 0) d += 360.0f;
    return d >= 359.9999f ? 0.0f : d;
}

glm::vec3 EulerAnglesOf(glm::quat q) {
    // m = Ry * Rx * Rz; glm matrices are indexed [column][row].
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // In this product m[2][1] is -sin(x). The clamp keeps rounding from pushing asin outside its
    // domain and giving NaN.
    float sx = glm::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Away from the poles cos(x) scales both arguments of each atan2 and cancels out.
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {  // looking straight up or down: fold the roll into the yaw
        // At the poles cos(x) is near zero and yaw and roll turn about the same axis. With z taken
        // as 0, the first column is (cos y, 0, -sin y), which gives y directly.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {Degrees360(x), Degrees360(y), Degrees360(z)};
}

// ---- Component ----

Component::Component() = default;
Component::~Component() = default;

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::name() const {
    // Static, so the returned reference stays valid for a component with no object.
    static const std::string empty;
    return gameObject_ ? gameObject_->name() : empty;
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !gameObject_->building_;
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // In these states only the flag changes; Activate reads it later and decides then whether to
    // call OnEnable.
    if (!gameObject_ || !gameObject_->activeInHierarchy() || gameObject_->building_ || !awoken_) return;
    if (enabled) {
        OnEnable();
        if (!started_) World::Current().QueueStart(this);
    } else {
        OnDisable();
    }
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    return World::Current().StartRoutine(this, std::move(routine));
}

void Component::StopCoroutine(const RoutineHandle& handle) { World::Current().StopRoutine(handle); }

void Component::StopAllCoroutines() { World::Current().StopRoutines(this); }

void Component::ReadFields(const Fields&) {}

// ---- Transform ----

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    for (Transform* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // Read the world placement before relinking, because these getters go through parent_.
    glm::vec3 worldPos = position();
    glm::quat worldRot = rotation();
    glm::vec3 worldScale = lossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    GameObject* go = gameObject();
    // The moved object takes its new parent's scene and persistence; when detached to the root it
    // keeps the values it had.
    if (go && parent_ && parent_->gameObject()) {
        go->persistent_ = parent_->gameObject()->persistent_;
        go->scene_ = parent_->gameObject()->scene_;
    }
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // World scale 6 under a parent scale of 2 gives local scale 3. An axis where the parent's
        // scale is 0 gets 0 instead of a division by zero.
        glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        localScale_ = glm::vec3(ps.x ? worldScale.x / ps.x : 0, ps.y ? worldScale.y / ps.y : 0,
                                ps.z ? worldScale.z / ps.z : 0);
    }
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    // Takes one name per pass: "a/b" looks for child "a", then for "b" among its children. The
    // first match in child order is followed, and an empty path returns this transform.
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->children_)
            if (c->gameObject() && c->gameObject()->name() == part && !c->gameObject()->destroying_) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
        // Without a slash this was the last name, so the path is emptied to end the loop.
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

glm::vec3 Transform::localEulerAngles() const { return EulerAnglesOf(localRotation_); }
void Transform::SetLocalEulerAngles(glm::vec3 d) { localRotation_ = EulerRotation(d); }

// Translation * rotation * scale: a point is scaled first, then rotated, then moved.
glm::mat4 Transform::localMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
    m *= glm::toMat4(localRotation_);
    return glm::scale(m, localScale_);
}

// Recurses to the root on every call with nothing cached, so the cost grows with depth.
glm::mat4 Transform::localToWorldMatrix() const {
    return parent_ ? parent_->localToWorldMatrix() * localMatrix() : localMatrix();
}
glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

glm::vec3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}
glm::quat Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }
glm::vec3 Transform::eulerAngles() const { return EulerAnglesOf(rotation()); }
// Multiplies axis by axis and ignores rotations between levels, so under a rotated, unevenly
// scaled parent it only approximates the matrix.
glm::vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

void Transform::SetPosition(glm::vec3 world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
}
// Solves world = parent * local for local. Normalizing keeps rounding errors from building up over
// repeated calls.
void Transform::SetRotation(glm::quat world) {
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}
void Transform::SetEulerAngles(glm::vec3 d) { SetRotation(EulerRotation(d)); }

// Left-handed axes as the scenes are authored: +z forward, +x right, +y up.
glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

// A local delta is turned by the rotation but not scaled, so its length stays in world units.
void Transform::Translate(glm::vec3 delta, bool world) {
    SetPosition(position() + (world ? delta : rotation() * delta));
}
void Transform::Rotate(glm::vec3 eulerDegrees) {
    // Multiplying on the right turns about the object's own axes, not the parent's.
    localRotation_ = glm::normalize(localRotation_ * EulerRotation(eulerDegrees));
}

void Transform::LookAt(glm::vec3 target, glm::vec3 worldUp) {
    glm::vec3 dir = target - position();
    // A target at the object's own position gives no direction, so the rotation stays as it is.
    if (glm::length(dir) < 1e-6f) return;
    dir = glm::normalize(dir);
    // An up vector nearly parallel to dir would make the cross product inside quatLookAtLH vanish,
    // so +z stands in as up.
    if (std::abs(glm::dot(dir, glm::normalize(worldUp))) > 0.9999f) worldUp = {0, 0, 1};
    // quatLookAtLH gives a rotation whose +z looks along dir.
    SetRotation(glm::quatLookAtLH(dir, worldUp));
}

glm::vec3 Transform::TransformPoint(glm::vec3 local) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1.0f));
}
glm::vec3 Transform::TransformDirection(glm::vec3 local) const { return rotation() * local; }
glm::vec3 Transform::InverseTransformDirection(glm::vec3 world) const {
    return glm::inverse(rotation()) * world;
}

// ---- GameObject ----

GameObject::GameObject(std::string name) : name_(std::move(name)) {}
GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
    auto& world = World::Current();
    // The world owns the object from here on; go is a plain pointer to it.
    GameObject* go = world.Adopt(std::unique_ptr<GameObject>(new GameObject(std::move(name))));
    go->scene_ = world.activeScene();
    auto t = std::make_unique<Transform>();
    go->transform_ = t.get();
    t->gameObject_ = go;
    // The transform skips Attach, so it is marked as already awoken and started.
    t->awoken_ = t->started_ = true;
    go->components_.push_back(std::move(t));
    // Passing false keeps the identity local values, so the object sits at the parent's origin.
    // SetParent also replaces the active scene set above with the parent's.
    if (parent) go->transform_->SetParent(parent, false);
    return go;
}

GameObject* GameObject::Instantiate(const Template& source, Transform* parent) {
    return source.Instantiate(parent, true);
}

GameObject* GameObject::Instantiate(const GameObject& source, Transform* parent) {
    if (!source.template_) return nullptr;
    return source.template_->Instantiate(parent, true);
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
    if (!World::Exists()) return nullptr;
    std::string_view first = nameOrPath.substr(0, nameOrPath.find('/'));
    // For "GameRoot/cameraroot/Main Camera", first is "GameRoot" and the rest goes to
    // Transform::Find. That search accepts inactive objects, hence the active check on its result.
    bool isPath = first.size() != nameOrPath.size();
    for (GameObject* root : World::Current().Roots()) {
        if (root->destroying_) continue;
        if (isPath) {
            if (root->name_ != first || !root->activeInHierarchy()) continue;
            Transform* t = root->transform_->Find(nameOrPath.substr(first.size() + 1));
            if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
            continue;
        }
        // breadth of a whole tree: the first active object with that name
        std::vector<GameObject*> stack{root};
        // Searches depth first, each parent before its children.
        while (!stack.empty()) {
            GameObject* go = stack.back();
            stack.pop_back();
            // Dropping an inactive object also drops its subtree, so whatever is reached here is
            // active in the hierarchy.
            if (!go->activeSelf_ || go->destroying_) continue;
            if (go->name_ == nameOrPath) return go;
            auto& kids = go->transform_->children();
            // Pushed in reverse so that the first child is popped first.
            for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->gameObject());
        }
    }
    return nullptr;
}

void GameObject::Destroy(Object* target) {
    if (target && World::Exists()) World::Current().ScheduleDestroy(target);
}

void GameObject::DestroyImmediate(Object* target) {
    if (target && World::Exists()) World::Current().DestroyNow(target);
}

void GameObject::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // Climbs to the root first, so naming any object marks its whole tree, siblings included.
    Transform* root = object->transform_;
    while (root->parent()) root = root->parent();
    std::vector<GameObject*> stack{root->gameObject()};
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        go->persistent_ = true;
        for (Transform* c : go->transform_->children()) stack.push_back(c->gameObject());
    }
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* go = this; go; go = go->transform_->parent() ? go->transform_->parent()->gameObject() : nullptr)
        if (!go->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Compare the effective state before and after: under an inactive parent both are false, so
    // only the flag changes and no callbacks run.
    bool was = activeInHierarchy();
    activeSelf_ = active;
    bool now = activeInHierarchy();
    if (was != now && !building_) PropagateActive(now);
}

void GameObject::PropagateActive(bool becameActive) {
    // Indexed because a callback may add a component, and growing the vector would invalidate
    // iterators.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c == transform_ || c->destroying_) continue;
        if (becameActive) {
            // OnDisable goes only to components that are awoken and enabled; the others have no
            // OnEnable to pair with.
            Activate(c);
        } else if (c->awoken_ && c->enabled_) {
            c->OnDisable();
        }
    }
    if (!becameActive) World::Current().StopRoutinesOf(this);
    // A copy, since callbacks may reparent children and change the original list during the loop.
    auto kids = transform_->children();
    // A child switched off by its own flag stays inactive either way, so its subtree is skipped.
    for (Transform* child : kids)
        if (child->gameObject()->activeSelf_) child->gameObject()->PropagateActive(becameActive);
}

void GameObject::Activate(Component* c) {
    if (!activeInHierarchy() || building_ || c->destroying_) return;
    if (!c->awoken_) {
        // Set before the call so that Awake runs once even if it leads back here.
        c->awoken_ = true;
        c->Awake();
        // Awake may have destroyed the component or deactivated its object; OnEnable must not
        // follow then.
        if (c->destroying_ || !activeInHierarchy()) return;
    }
    if (c->enabled_) {
        c->OnEnable();
        if (!c->started_) World::Current().QueueStart(c);
    }
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    // The component is linked and listed before Activate, so its Awake can already reach the
    // object and its other components.
    c->gameObject_ = this;
    components_.push_back(std::move(component));
    World::Current().Track(c);
    Activate(c);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    if (!component) return nullptr;
    Component* raw = component.get();
    Attach(std::move(component));
    return raw;
}

}  // namespace engine
