#pragma once
// The engine's seedable random generator.
#include <cstdint>

namespace engine {

class Random {
public:
    static void InitState(std::uint64_t seed);
    // A whole number from min up to, not including, maxExclusive; min when the range is empty.
    static int Range(int min, int maxExclusive);
    // A float from min to max, both included.
    static float Range(float min, float max);
    static float value();  // 0 to 1
};

}  // namespace engine
