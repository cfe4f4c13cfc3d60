#include "game/hiring/EmployeeCV.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace game {
namespace {

bool IsSpecialName(const std::string& name) {
    const auto table = EmployeeCV::SpecialNames();
    return std::find(table.begin(), table.end(), name) != table.end();
}

// Splits a made-up name into its table pieces: a consonant piece written in
// capitals, then alternating lower-case vowel and consonant pieces. Answers the
// number of consonant-vowel pairs, or -1 when the name is not built that way.
// Taking the longest piece first is safe: "sh" and "zh" are never a consonant
// followed by "h", nor "ae" a vowel followed by "e", since pieces alternate.
int MadeUpPairs(const std::string& name) {
    static constexpr std::array<std::string_view, 21> kConsonants = {
        "sh", "zh", "b", "c", "d", "f", "g", "h", "j", "k", "l",
        "m",  "n",  "p", "q", "r", "s", "t", "v", "w", "x"};
    static constexpr std::array<std::string_view, 7> kVowels = {"ae", "a", "e", "i", "o", "u", "y"};
    std::size_t at = 0;
    auto take = [&](auto& table, bool capitals) {
        for (const std::string_view piece : table) {
            std::string wanted(piece);
            if (capitals) {
                for (char& c : wanted) c = static_cast<char>(c - 'a' + 'A');
            }
            if (name.compare(at, wanted.size(), wanted) == 0) {
                at += wanted.size();
                return true;
            }
        }
        return false;
    };
    int pairs = 0;
    while (at < name.size()) {
        if (!take(kConsonants, pairs == 0) || !take(kVowels, false)) return -1;
        ++pairs;
    }
    return pairs;
}

// Seeds whose first shared draw is exactly 0.8 and the next float above it.
constexpr std::uint64_t kSeedDrawingPoint8 = 7027626;
constexpr std::uint64_t kSeedDrawingJustAbovePoint8 = 37714709;

TEST(EmployeeCV, SpecialNameOnlyStrictlyAboveEightTenths) {
    const EmployeeStats stats;
    {
        engine::Random probe(kSeedDrawingPoint8);
        ASSERT_EQ(probe.Value(), 0.8f);
        engine::Random random(kSeedDrawingPoint8);
        const EmployeeCV cv(stats, random, 1234);
        EXPECT_FALSE(IsSpecialName(cv.Name())) << cv.Name();
    }
    {
        engine::Random probe(kSeedDrawingJustAbovePoint8);
        ASSERT_EQ(probe.Value(), std::nextafter(0.8f, 1.0f));
        engine::Random random(kSeedDrawingJustAbovePoint8);
        const EmployeeCV cv(stats, random, 1234);
        EXPECT_TRUE(IsSpecialName(cv.Name())) << cv.Name();
    }
}

// Replays the shared draws in their order (name kind, then length or table index,
// then happiness) and checks that the CV took exactly those, and that a made-up
// name draws nothing from the shared source.
TEST(EmployeeCV, DrawsFollowTheSharedSourceInOrder) {
    const EmployeeStats stats;
    int special = 0;
    std::set<int> lengths;
    std::set<std::string> specialSeen;
    constexpr int kCVs = 4000;
    for (std::uint64_t seed = 1; seed <= kCVs; ++seed) {
        engine::Random probe(seed);
        engine::Random random(seed);
        const EmployeeCV cv(stats, random, seed * 7919);
        SCOPED_TRACE(cv.Name());
        if (probe.Value() > 0.8f) {
            ++special;
            const int index = probe.Range(0, 64);
            EXPECT_EQ(cv.Name(), EmployeeCV::SpecialNames()[static_cast<std::size_t>(index)]);
            specialSeen.insert(cv.Name());
        } else {
            const int len = probe.Range(5, 8);
            lengths.insert(len);
            const int pairs = len == 7 ? 4 : 3;
            EXPECT_EQ(MadeUpPairs(cv.Name()), pairs);
            const auto letters = static_cast<int>(cv.Name().size());
            EXPECT_GE(letters, 2 * pairs);
            EXPECT_LE(letters, 4 * pairs);
        }
        EXPECT_EQ(cv.Happiness(),
                  probe.Range(stats.minInitialHappiness, stats.maxInitialHappiness));
        EXPECT_EQ(random.NextU32(), probe.NextU32()) << "shared source out of step";
    }
    // About one in five: 800 expected, several standard deviations either side.
    EXPECT_GT(special, 650);
    EXPECT_LT(special, 950);
    EXPECT_EQ(lengths, (std::set<int>{5, 6, 7}));
    EXPECT_GT(specialSeen.size(), 60u);
}

TEST(EmployeeCV, SpecialNamesAreDistinctAndNeverLookMadeUp) {
    const auto table = EmployeeCV::SpecialNames();
    EXPECT_EQ(std::set<std::string_view>(table.begin(), table.end()).size(), table.size());
    for (const std::string_view name : table) {
        const std::string s(name);
        EXPECT_FALSE(s.empty());
        EXPECT_EQ(MadeUpPairs(s), -1) << s;
    }
}

TEST(EmployeeCV, MadeUpNameDependsOnlyOnTheTickAndLength) {
    const EmployeeStats stats;
    // Two shared sources that both pick a made-up name of the same length.
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    for (std::uint64_t seed = 1; b == 0; ++seed) {
        engine::Random probe(seed);
        if (probe.Value() > 0.8f || probe.Range(5, 8) != 6) continue;
        (a == 0 ? a : b) = seed;
    }
    engine::Random first(a);
    engine::Random second(b);
    const EmployeeCV cvA(stats, first, 424242);
    const EmployeeCV cvB(stats, second, 424242);
    EXPECT_EQ(cvA.Name(), cvB.Name());

    // Another tick gives another name, at least now and then.
    std::set<std::string> names;
    for (std::uint64_t tick = 0; tick < 20; ++tick) {
        engine::Random random(a);
        names.insert(EmployeeCV(stats, random, tick).Name());
    }
    EXPECT_GT(names.size(), 10u);
}

TEST(EmployeeCV, SameSeedAndTickGiveTheSameCV) {
    const EmployeeStats stats;
    for (std::uint64_t seed : {3u, 99u, 12345u}) {
        engine::Random r1(seed);
        engine::Random r2(seed);
        const EmployeeCV x(stats, r1, 5000);
        const EmployeeCV y(stats, r2, 5000);
        EXPECT_EQ(x.Name(), y.Name());
        EXPECT_EQ(x.Happiness(), y.Happiness());
        EXPECT_EQ(x.MoneyCost(), y.MoneyCost());
    }
}

struct CostCase {
    const char* name;
    float happiness;
    float moneyFactor;
    int cost;
};

class CVCost : public testing::TestWithParam<CostCase> {};

TEST_P(CVCost, IsHappinessTimesFactorRoundedUp) {
    const CostCase& c = GetParam();
    EmployeeStats stats;
    stats.minInitialHappiness = c.happiness;
    stats.maxInitialHappiness = c.happiness;
    stats.moneyFactor = c.moneyFactor;
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        engine::Random random(seed);
        const EmployeeCV cv(stats, random, seed);
        EXPECT_EQ(cv.Happiness(), c.happiness);
        EXPECT_EQ(cv.MoneyCost(), c.cost);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rounding, CVCost,
    testing::Values(CostCase{"WholeStaysWhole", 0.75f, 100.0f, 75},
                    CostCase{"FractionRoundsUp", 0.751f, 100.0f, 76},
                    CostCase{"Half", 0.5f, 40.0f, 20}, CostCase{"DefaultFactor", 0.7f, 1.0f, 1},
                    CostCase{"FullHappiness", 1.0f, 1.0f, 1}, CostCase{"Nothing", 0.0f, 1.0f, 0},
                    CostCase{"NegativeFactorRoundsTowardZero", 0.5f, -3.0f, -1},
                    // Beyond the int range the cost holds at the limit instead of
                    // converting out of range.
                    CostCase{"HugeFactorHoldsAtMax", 1.0f, FLT_MAX, INT_MAX},
                    CostCase{"JustBeyondIntHoldsAtMax", 1.0f, 2147483648.0f, INT_MAX},
                    CostCase{"HugeNegativeHoldsAtMin", 1.0f, -FLT_MAX, INT_MIN}),
    [](const testing::TestParamInfo<CostCase>& info) { return info.param.name; });

TEST(EmployeeCV, HappinessStaysWithinBoundsAndReachesAcrossThem) {
    EmployeeStats stats;
    stats.minInitialHappiness = 0.7f;
    stats.maxInitialHappiness = 1.0f;
    stats.moneyFactor = 100.0f;
    float lowest = 1.0f;
    float highest = 0.0f;
    for (std::uint64_t seed = 1; seed <= 2000; ++seed) {
        engine::Random random(seed);
        const EmployeeCV cv(stats, random, seed);
        ASSERT_GE(cv.Happiness(), 0.7f);
        ASSERT_LE(cv.Happiness(), 1.0f);
        ASSERT_EQ(cv.MoneyCost(), static_cast<int>(std::ceil(cv.Happiness() * 100.0f)));
        lowest = std::min(lowest, cv.Happiness());
        highest = std::max(highest, cv.Happiness());
    }
    EXPECT_LT(lowest, 0.71f);
    EXPECT_GT(highest, 0.99f);
}

}  // namespace
}  // namespace game
