#include "services/general/object_pool_manager.h"

namespace services {

void ObjectPool::CacheObject(std::unique_ptr<IPoolObject> poolObject) {
    if (!poolObject) return;
    const IPoolObject& object = *poolObject;
    pools[std::type_index(typeid(object))].push_back(std::move(poolObject));
}

std::size_t ObjectPool::CachedCount(const std::type_info& type) const {
    auto it = pools.find(std::type_index(type));
    return it == pools.end() ? 0 : it->second.size();
}

}  // namespace services
