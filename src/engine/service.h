#pragma once
// A component of the running world reached by its type: the first use adopts one the loaded
// scenes hold, or makes one on its own persistent object (named by T's static kObjectName when it
// has one); the handle is the world's, so it goes with the world and the next world makes its own.
#include "engine/object.h"
#include "engine/world.h"

namespace engine {

// The handle of T's one instance in the running world (weak: empty once the instance is gone);
// it is the world's, so the next world starts with none.
template <class T>
Ref<T>& InstanceHandle() {
    struct Slot {
        Ref<T> ref;
    };
    return World::Current().Owned<Slot>().ref;
}

// The instance a component of type T published in the running world, or null.
template <class T>
T* PublishedInstance() {
    return World::Exists() ? InstanceHandle<T>().get() : nullptr;
}

template <class T>
class WorldService {
public:
    // Empty when no world runs.
    static T* Get() {
        if (!World::Exists()) return nullptr;
        Ref<T>& instance = InstanceHandle<T>();
        if (!instance) {
            if (T* found = GameObject::FindObjectOfType<T>()) {
                instance = Ref<T>(found);
            } else {
                GameObject* go = GameObject::Create(ObjectName());
                GameObject::DontDestroyOnLoad(go);
                instance = Ref<T>(go->AddComponent<T>());
            }
        }
        return instance.get();
    }
    // Without making one (for paths that run while the world goes away).
    static T* Find() { return PublishedInstance<T>(); }

private:
    static const char* ObjectName() {
        if constexpr (requires { T::kObjectName; }) return T::kObjectName;
        else return "";
    }
};

}  // namespace engine
