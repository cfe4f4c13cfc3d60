#pragma once

#include <cstdint>

namespace engine {

// A small, fast, seedable generator (xoshiro128**) with the game's ranges.
// The same seed gives the same sequence on every platform.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) { Seed(seed); }

    void Seed(std::uint64_t seed);

    // Uniform integer in [minInclusive, maxExclusive); minInclusive when the
    // range is empty.
    [[nodiscard]] int Range(int minInclusive, int maxExclusive);

    // Uniform float in [min, max], both ends included.
    [[nodiscard]] float Range(float min, float max);

    // Uniform float in [0, 1], both ends included.
    [[nodiscard]] float Value();

    // Uniform integer in [0, k) for k >= 1; 0 for k <= 0.
    [[nodiscard]] int Next(int k) { return Range(0, k); }

    [[nodiscard]] std::uint32_t NextU32();

private:
    std::uint32_t s_[4] = {};
};

}  // namespace engine
