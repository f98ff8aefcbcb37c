/*
 * Draws every number from one generator held by the current world, seeded from the system's random
 * device until InitState makes the sequence repeatable.
 */
#include "engine/random.h"

#include <random>
#include "engine/world.h"

namespace engine {
namespace {
struct Draws {
    std::mt19937_64 generator{std::random_device{}()};
};
std::mt19937_64& Generator() { return World::Current().Owned<Draws>().generator; }
}  // namespace

void Random::InitState(std::uint64_t seed) { Generator().seed(seed); }

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // The distribution includes both ends, hence the minus one: Range(0, 3) gives 0, 1 or 2.
    std::uniform_int_distribution<long long> d(min, static_cast<long long>(maxExclusive) - 1);
    return static_cast<int>(d(Generator()));
}

float Random::Range(float min, float max) {
    if (max <= min) return min;
    std::uniform_real_distribution<float> d(min, max);
    return d(Generator());
}

float Random::value() { return Range(0.0f, 1.0f); }

}  // namespace engine
