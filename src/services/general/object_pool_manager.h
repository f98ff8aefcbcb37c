#pragma once
// Spare plain objects kept for reuse, one stack per concrete type: a caller asks for a T and
// gets the one handed back last, or a new one. Objects out of the pool belong to the caller.
//
// No lock of its own: callers on more than one thread bring theirs. The stacks are shared with
// such callers (Shared()), so a thread that took them keeps them valid after the component
// has gone with its world.
#include <map>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "frame/singleton.h"

namespace services {

// The mark of a pooled type; such types have a public constructor without arguments.
class IPoolObject {
public:
    virtual ~IPoolObject() = default;
};

class ObjectPool {
public:
    template <class T>
    std::unique_ptr<T> GetObject() {
        static_assert(std::is_base_of_v<IPoolObject, T>, "pooled types are IPoolObjects");
        auto it = pools.find(std::type_index(typeid(T)));
        if (it != pools.end() && !it->second.empty()) {
            std::unique_ptr<IPoolObject> cached = std::move(it->second.back());
            it->second.pop_back();
            // Filed under its own concrete type, so it is a T.
            if (cached) return std::unique_ptr<T>(static_cast<T*>(cached.release()));
        }
        return std::make_unique<T>();
    }
    // Files the object under its own concrete type; the same kind of object is taken back
    // only by asking for exactly that type.
    void CacheObject(std::unique_ptr<IPoolObject> poolObject);
    template <class T>
    void Clear() {
        if (auto it = pools.find(std::type_index(typeid(T))); it != pools.end()) it->second.clear();
    }
    void Clear() { pools.clear(); }
    std::size_t CachedCount(const std::type_info& type) const;

private:
    std::map<std::type_index, std::vector<std::unique_ptr<IPoolObject>>> pools;
};

class ObjectPoolManager : public frame::Singleton<ObjectPoolManager> {
public:
    template <class T>
    std::unique_ptr<T> GetObject() { return pools_->GetObject<T>(); }
    void CacheObject(std::unique_ptr<IPoolObject> poolObject) { pools_->CacheObject(std::move(poolObject)); }
    template <class T>
    void Clear() { pools_->Clear<T>(); }
    void Clear() { pools_->Clear(); }

    const std::shared_ptr<ObjectPool>& Shared() const { return pools_; }

private:
    std::shared_ptr<ObjectPool> pools_ = std::make_shared<ObjectPool>();
};

}  // namespace services
