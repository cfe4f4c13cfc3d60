/*
 * Turns a 64-bit seed into four 32-bit state words, from which NextU32 draws. Both Range overloads
 * and Value build on those draws, so every call advances the shared state, and adding or
 * reordering calls changes all later results. An integer Range may use more than one draw.
 */
#include "engine/core/Random.h"

#include <algorithm>

namespace engine {
namespace {

std::uint64_t splitMix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// k must be 1 to 31; with 0, the right shift would be by 32, which is undefined.
constexpr std::uint32_t rotl(std::uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

}  // namespace

void Random::Seed(std::uint64_t seed) {
    std::uint64_t x = seed;
    const std::uint64_t a = splitMix64(x);
    const std::uint64_t b = splitMix64(x);
    s_[0] = static_cast<std::uint32_t>(a);
    s_[1] = static_cast<std::uint32_t>(a >> 32);
    s_[2] = static_cast<std::uint32_t>(b);
    s_[3] = static_cast<std::uint32_t>(b >> 32);
    // An all-zero state would stay zero and yield only zeros.
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

std::uint32_t Random::NextU32() {
    const std::uint32_t result = rotl(s_[1] * 5, 7) * 9;
    // Taken before s_[1] changes below; the order of these updates defines the sequence.
    const std::uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 11);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Width in 64 bits so that [INT_MIN, INT_MAX) does not overflow.
    const std::uint64_t width = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) -
                                                           static_cast<std::int64_t>(minInclusive));
    // Lemire's multiply-shift with rejection: unbiased and branch-light.
    std::uint64_t m = static_cast<std::uint64_t>(NextU32()) * width;
    auto low = static_cast<std::uint32_t>(m);
    if (low < width) {
        // Equals 2^32 mod width, below width, so the division is skipped when low is already at
        // least width. For width 6 it is 4: a draw of 0x80000000 gives low 0 and is drawn again.
        const auto threshold = static_cast<std::uint32_t>((0x100000000ull - width) % width);
        while (low < threshold) {
            m = static_cast<std::uint64_t>(NextU32()) * width;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) +
                            static_cast<std::int64_t>(m >> 32));
}

float Random::Value() {
    // 24 bits over 2^24 - 1 so that both 0 and 1 can come out.
    return static_cast<float>(NextU32() >> 8) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float min, float max) {
    const float t = Value();
    // Returned directly, since min + (max - min) can round to something other than max.
    if (t >= 1.0f) return max;
    // Rounding may step past an end; the range promises both ends and nothing beyond.
    const float v = min + (max - min) * t;
    return std::clamp(v, std::min(min, max), std::max(min, max));
}

}  // namespace engine
