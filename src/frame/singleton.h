#pragma once
// A lazily created, scene-persistent component reached through Instance(): the first access
// finds a component of type T in the loaded scenes, or makes one on a new persistent object.
#include "engine/object.h"

namespace frame {

template <class T>
class Singleton : public engine::Component {
public:
    static T* Instance() {
        if (!_instance) {
            if (T* found = engine::GameObject::FindObjectOfType<T>()) {
                _instance = engine::Ref<T>(found);
            } else {
                engine::GameObject* go = engine::GameObject::Create("");
                _instance = engine::Ref<T>(go->AddComponent<T>());
                engine::GameObject::DontDestroyOnLoad(go);
            }
        }
        return _instance.get();
    }
    // Whether an instance exists, without creating one.
    static bool HasInstance() { return static_cast<bool>(_instance); }

protected:
    Singleton() = default;

private:
    static inline engine::Ref<T> _instance;
};

}  // namespace frame
