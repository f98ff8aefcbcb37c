#pragma once
// The shared instance of a component that lives on a scene object of a known name: the
// component found there, else one added to it, else a new persistent object of that name.
#include <string>

#include "engine/log.h"
#include "engine/object.h"

namespace content {

template <class T>
T* NamedInstance(engine::Ref<T>& instance, const char* objectName, const std::string& createdLine = "") {
    if (instance) return instance.get();
    engine::GameObject* go = engine::GameObject::Find(objectName);
    if (go) {
        if (T* found = go->template GetComponent<T>()) return (instance = found).get();
    } else {
        if (!createdLine.empty()) engine::Log::Info(createdLine);
        go = engine::GameObject::Create(objectName);
        // Loads started through it outlive the scene that asked for them.
        engine::GameObject::DontDestroyOnLoad(go);
    }
    return (instance = go->template AddComponent<T>()).get();
}

}  // namespace content
