/*
 * Checks that Random repeats itself for a given seed and that its integer and float ranges keep to
 * their limits. Every generator has a fixed seed, so the statistical checks draw the same numbers
 * on each run and do not fail by chance. Several tests run two generators with the same seed in
 * step, to compare two methods draw by draw.
 */
#include "engine/core/Random.h"

#include <array>
#include <climits>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Random, SameSeedSameSequenceAndReseedingRestartsIt) {
    Random a(42), b(42), c(43);
    std::vector<std::uint32_t> first;
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const std::uint32_t v = a.NextU32();
        first.push_back(v);
        EXPECT_EQ(v, b.NextU32());
        // c is drawn in every round, since |= does not short-circuit, and so stays in step with
        // the other two.
        differs |= v != c.NextU32();
    }
    EXPECT_TRUE(differs);
    a.Seed(42);
    for (std::uint32_t v : first) EXPECT_EQ(a.NextU32(), v);
}

TEST(Random, SeedZeroStillProducesNumbers) {
    Random r(0);
    std::uint32_t bits = 0;
    // The OR stays zero only if all eight draws are zero, as from a generator stuck in a zero
    // state.
    for (int i = 0; i < 8; ++i) bits |= r.NextU32();
    EXPECT_NE(bits, 0u);
}

struct IntRangeCase {
    int min, max;
    int expectLow, expectHigh;  // the inclusive range the draws must cover exactly or stay in
    // Set only for ranges of a few values, where every one can be expected to turn up.
    bool coverAll;
};

TEST(Random, IntegerRangeExcludesItsMaximum) {
    const std::array<IntRangeCase, 8> cases{{
        {0, 1, 0, 0, true},
        {-3, 3, -3, 2, true},
        {5, 5, 5, 5, true},  // empty range: the minimum
        {5, 2, 5, 5, true},  // reversed range: the minimum
        {INT_MAX - 1, INT_MAX, INT_MAX - 1, INT_MAX - 1, true},
        {INT_MIN, INT_MIN + 1, INT_MIN, INT_MIN, true},
        {INT_MIN, INT_MAX, INT_MIN, INT_MAX - 1, false},
        {0, 1000000007, 0, 1000000006, false},
    }};
    Random r(7);
    for (const IntRangeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "Range(" << c.min << ", " << c.max << ")");
        // The size is worked out only for small ranges: -3 to 2 gives 6 slots, while for INT_MIN
        // to INT_MAX the subtraction would overflow int.
        std::vector<bool> seen(c.coverAll ? static_cast<std::size_t>(c.expectHigh - c.expectLow + 1)
                                          : 0);
        bool negative = false, positive = false;
        for (int i = 0; i < 20000; ++i) {
            const int v = r.Range(c.min, c.max);
            // These two are ASSERTs because v becomes an index into seen below.
            ASSERT_GE(v, c.expectLow);
            ASSERT_LE(v, c.expectHigh);
            if (c.coverAll) seen[static_cast<std::size_t>(v - c.expectLow)] = true;
            negative |= v < 0;
            positive |= v > 0;
        }
        for (std::size_t i = 0; i < seen.size(); ++i)
            EXPECT_TRUE(seen[i]) << "missed " << c.expectLow + static_cast<int>(i);
        // The width of this range does not fit an int; draws of both signs show that it did not
        // collapse to one half.
        if (c.min == INT_MIN && c.max == INT_MAX) {
            EXPECT_TRUE(negative && positive);
        }
    }
}

TEST(Random, NextIsRangeFromZero) {
    Random a(3), b(3);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(a.Next(6), b.Range(0, 6));
    // Zero and negative limits form an empty range from 0, which gives its minimum.
    EXPECT_EQ(a.Next(0), 0);
    EXPECT_EQ(a.Next(-4), 0);
}

TEST(Random, IntegerRangeIsRoughlyUniform) {
    Random r(11);
    constexpr int kBins = 10;
    constexpr int kDraws = 100000;
    std::array<int, kBins> counts{};
    for (int i = 0; i < kDraws; ++i) ++counts[static_cast<std::size_t>(r.Range(0, kBins))];
    double chi2 = 0;
    for (int c : counts) {
        const double expected = static_cast<double>(kDraws) / kBins;
        // Each bin expects 10000 draws, so a bin with 10100 adds 100 * 100 / 10000 = 1.
        chi2 += (c - expected) * (c - expected) / expected;
    }
    // 9 degrees of freedom: 27.9 is the 0.1% tail.
    EXPECT_LT(chi2, 27.9);
}

TEST(Random, ValueReachesBothEndsExactly) {
    Random r(5);
    bool zero = false, one = false;
    // Exact 0 and 1 are rare draws, so the loop allows up to 2^28 tries and stops once both have
    // been seen.
    for (std::uint64_t i = 0; i < (1ull << 28) && !(zero && one); ++i) {
        const float v = r.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        zero |= v == 0.0f;
        one |= v == 1.0f;
    }
    EXPECT_TRUE(zero);
    EXPECT_TRUE(one);
}

TEST(Random, FloatRangeStaysInsideAndComesNearBothEnds) {
    struct Case {
        float min, max;
    };
    for (const Case c :
         {Case{0.0f, 1.0f}, Case{-2.5f, 7.25f}, Case{3.0f, 3.0f}, Case{4.0f, -1.0f}}) {
        SCOPED_TRACE(testing::Message() << "Range(" << c.min << "f, " << c.max << "f)");
        // The reversed case, 4 to -1, must stay between the same two ends, so they are sorted
        // here.
        const float lo = std::min(c.min, c.max), hi = std::max(c.min, c.max);
        // A thousandth of the width. For 3 to 3 it is zero, and a draw of 3 counts as near both
        // ends.
        const float near = (hi - lo) * 1e-3f;
        Random r(9);
        bool nearLo = false, nearHi = false;
        for (int i = 0; i < 100000; ++i) {
            const float v = r.Range(c.min, c.max);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            nearLo |= v <= lo + near;
            nearHi |= v >= hi - near;
        }
        EXPECT_TRUE(nearLo && nearHi);
    }
}

// The top draw (Value() == 1) must give max itself, not a float a little
// above it: min + (max - min) * 1 rounds past max for many pairs.
TEST(Random, FloatRangeTopDrawIsExactlyTheMaximum) {
    const float min = -2.08726168f, max = 13.884984f;
    // With the same seed, peek shows the t that draw is about to use, provided Value() and the
    // float Range() each consume the same amount of the sequence.
    Random peek(5), draw(5);
    bool sawTop = false;
    for (std::uint64_t i = 0; i < (1ull << 28) && !sawTop; ++i) {
        const float t = peek.Value();
        const float v = draw.Range(min, max);
        if (t == 1.0f) {
            sawTop = true;
            EXPECT_EQ(v, max);
        }
        ASSERT_LE(v, max);
    }
    // Without a top draw the exact comparison would never have run, so that counts as a failure.
    EXPECT_TRUE(sawTop);
}

}  // namespace
}  // namespace engine
