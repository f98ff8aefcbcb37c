#pragma once
// A lazily created, scene-persistent component reached through Instance(): the first access
// finds a component of type T in the loaded scenes, or makes one on a new persistent object.
#include "engine/service.h"

namespace frame {

template <class T>
class Singleton : public engine::Component {
public:
    // Empty when no world runs.
    static T* Instance() { return engine::WorldService<T>::Get(); }
    // Whether an instance exists, without creating one.
    static bool HasInstance() { return engine::WorldService<T>::Find() != nullptr; }

protected:
    Singleton() = default;
};

}  // namespace frame
