// The per-type object pool, reached through its scene-persistent component.
#include <gtest/gtest.h>

#include "services/general/object_pool_manager.h"
#include "support/harness.h"

namespace {

using services::IPoolObject;
using services::ObjectPoolManager;

struct Record : IPoolObject {
    int value = 0;
};
struct SpecialRecord : Record {};
struct Other : IPoolObject {};

TEST(ObjectPoolManager, StacksPerConcreteType) {
    testing_support::Harness h;
    ObjectPoolManager* pool = ObjectPoolManager::Instance();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(ObjectPoolManager::Instance(), pool);

    // Never cached: a new object each time.
    auto first = pool->GetObject<Record>();
    auto second = pool->GetObject<Record>();
    EXPECT_NE(first.get(), second.get());

    Record* a = first.get();
    Record* b = second.get();
    pool->CacheObject(std::move(first));
    pool->CacheObject(std::move(second));
    auto again1 = pool->GetObject<Record>();
    auto again2 = pool->GetObject<Record>();
    auto fresh = pool->GetObject<Record>();
    EXPECT_EQ(again1.get(), b);  // the last handed back comes first
    EXPECT_EQ(again2.get(), a);
    EXPECT_NE(fresh.get(), a);
    EXPECT_NE(fresh.get(), b);

    // A subclass is filed under its own type, and only found by asking for it.
    auto special = std::make_unique<SpecialRecord>();
    SpecialRecord* s = special.get();
    pool->CacheObject(std::move(special));
    auto plain = pool->GetObject<Record>();
    EXPECT_NE(plain.get(), s);
    EXPECT_EQ(pool->GetObject<SpecialRecord>().get(), s);
}

TEST(ObjectPoolManager, ClearOfOneTypeLeavesTheOthers) {
    testing_support::Harness h;
    ObjectPoolManager* pool = ObjectPoolManager::Instance();
    const services::ObjectPool& stacks = *pool->Shared();
    pool->CacheObject(std::make_unique<Record>());
    pool->CacheObject(std::make_unique<Record>());
    pool->CacheObject(std::make_unique<Other>());
    pool->Clear<Record>();
    EXPECT_EQ(stacks.CachedCount(typeid(Record)), 0u);
    EXPECT_EQ(stacks.CachedCount(typeid(Other)), 1u);
    pool->Clear<SpecialRecord>();  // never cached: nothing to do
    pool->Clear();
    EXPECT_EQ(stacks.CachedCount(typeid(Other)), 0u);
}

}  // namespace
