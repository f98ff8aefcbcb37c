#pragma once
// A component of the running world reached through one static handle: the first use adopts one
// the loaded scenes hold, or makes one on its own persistent object (named by T's static
// kObjectName when it has one); it goes with the world, and the next world makes its own.
#include "engine/object.h"
#include "engine/world.h"

namespace engine {

template <class T>
class WorldService {
public:
    // Empty when no world runs.
    static T* Get() {
        if (!instance_ && World::Exists()) {
            if (T* found = GameObject::FindObjectOfType<T>()) {
                instance_ = Ref<T>(found);
            } else {
                GameObject* go = GameObject::Create(ObjectName());
                GameObject::DontDestroyOnLoad(go);
                instance_ = Ref<T>(go->AddComponent<T>());
            }
        }
        return instance_.get();
    }
    // Without making one (for paths that run while the world goes away).
    static T* Find() { return instance_.get(); }

private:
    static const char* ObjectName() {
        if constexpr (requires { T::kObjectName; }) return T::kObjectName;
        else return "";
    }
    static inline Ref<T> instance_;
};

}  // namespace engine
