#pragma once
// A component of the running world reached by its type: the first use adopts one the loaded
// scenes hold, or makes one on its own persistent object (named by T's static kObjectName when it
// has one); the handle is the world's, so it goes with the world and the next world makes its own.
#include "engine/object.h"
#include "engine/world.h"

namespace engine {

template <class T>
class WorldService {
public:
    // Empty when no world runs.
    static T* Get() {
        if (!World::Exists()) return nullptr;
        Ref<T>& instance = Handle();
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
    static T* Find() { return World::Exists() ? Handle().get() : nullptr; }

private:
    static const char* ObjectName() {
        if constexpr (requires { T::kObjectName; }) return T::kObjectName;
        else return "";
    }
    struct Slot {
        Ref<T> ref;
    };
    static Ref<T>& Handle() { return World::Current().Owned<Slot>().ref; }
};

}  // namespace engine
