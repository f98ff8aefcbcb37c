#pragma once
// A helper component of the running world on its own persistent object, made on first use; it
// goes with the world. T names the object with a static kObjectName.
#include "engine/object.h"

namespace engine {

template <class T>
class WorldService {
public:
    static T* Get() {
        if (!instance_ && World::Exists()) {
            GameObject* go = GameObject::Create(T::kObjectName);
            GameObject::DontDestroyOnLoad(go);
            instance_ = Ref<T>(go->AddComponent<T>());
        }
        return instance_.get();
    }
    // Without making one (for paths that run while the world goes away).
    static T* Find() { return instance_.get(); }

private:
    static inline Ref<T> instance_;
};

}  // namespace engine
