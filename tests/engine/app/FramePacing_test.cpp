// The windowed loop's pacing and its automatic render quality, fed with
// made-up frame times.
#include <array>
#include <optional>

#include <gtest/gtest.h>

#include "engine/app/AutoQuality.h"
#include "engine/app/FramePacer.h"
#include "engine/render/RenderQuality.h"

namespace {

using engine::AutoQuality;
using engine::FramePacer;
using engine::RenderQuality;

constexpr double kPeriod = 1.0 / 60.0;

TEST(FramePacerTest, WithoutVsyncFramesAreDueOnePeriodApartOnAverage) {
    FramePacer pacer(kPeriod);
    double now = 0.0;
    double slept = 0.0;
    // Frames that take a quarter of a period and swap at once.
    for (int i = 0; i < 600; ++i) {
        now += kPeriod * 0.25;
        const double sleep = pacer.AfterPresent(now, 0.0);
        EXPECT_GE(sleep, 0.0);
        slept += sleep;
        now += sleep;
        // Sleeps come back a little late, as they do.
        now += 0.0002;
    }
    EXPECT_FALSE(pacer.swapPaces());
    EXPECT_NEAR(now, 600 * kPeriod, 2 * kPeriod);
    EXPECT_GT(slept, 600 * kPeriod * 0.6);
}

TEST(FramePacerTest, ASwapThatWaitsForTheDisplayPacesAloneAndAStallRestartsTheRhythm) {
    FramePacer pacer(kPeriod);
    double now = 0.0;
    for (int i = 0; i < 10; ++i) {
        now += kPeriod;
        EXPECT_EQ(pacer.AfterPresent(now, kPeriod * 0.8), 0.0);
        EXPECT_TRUE(pacer.swapPaces());
    }
    // A long stall: the next frame is not hurried along, nor held back.
    now += 1.0;
    EXPECT_EQ(pacer.AfterPresent(now, 0.0), 0.0);
    now += 0.001;
    EXPECT_NEAR(pacer.AfterPresent(now, 0.0), kPeriod - 0.001, 1e-9);
}

// A software renderer finishes drawing the frame inside the swap: the swap
// takes long, yet frames could come faster than the display's rate.
TEST(FramePacerTest, ASlowSwapWithFramesCloserThanAPeriodIsNoVsync) {
    FramePacer pacer(kPeriod);
    double now = 0.0;
    for (int i = 0; i < 600; ++i) {
        now += kPeriod * 0.4;  // the frame's work, the swap's share included
        now += pacer.AfterPresent(now, kPeriod * 0.3) + 0.0002;
    }
    EXPECT_FALSE(pacer.swapPaces());
    EXPECT_NEAR(now, 600 * kPeriod, 2 * kPeriod);
}

TEST(FramePacerTest, ASlowerRateThanTheDisplaysHoldsEvenWhereTheSwapWaits) {
    FramePacer pacer(kPeriod);
    pacer.SetFloor(1.0 / 40.0);
    double now = 0.0;
    for (int i = 0; i < 400; ++i) {
        now += kPeriod;  // the swap waited for the display
        now += pacer.AfterPresent(now, kPeriod * 0.8);
    }
    EXPECT_NEAR(now, 400 / 40.0, 2 * kPeriod);
    // A floor faster than the display changes nothing.
    FramePacer fast(kPeriod);
    fast.SetFloor(1.0 / 120.0);
    EXPECT_EQ(fast.AfterPresent(1.0, kPeriod * 0.8), 0.0);
}

TEST(FramePacerTest, ThePeriodIsClampedToDisplaysThatExist) {
    EXPECT_DOUBLE_EQ(FramePacer(0.0).period(), 1.0 / 480.0);
    EXPECT_DOUBLE_EQ(FramePacer(10.0).period(), 1.0 / 15.0);
}

// Feeds `frames` frames of `seconds` each; returns how often the level changed.
int Feed(AutoQuality& q, int frames, double seconds) {
    int changes = 0;
    for (int i = 0; i < frames; ++i) changes += q.OnFrame(seconds) ? 1 : 0;
    return changes;
}

struct Machine {
    const char* name;
    int start;
    double frameAtLevel[4];  // seconds a frame costs at each level
    int settlesAt;
    // Processor seconds a frame takes at each level, all threads; none: unknown.
    std::optional<std::array<double, 4>> cpuAtLevel = std::nullopt;
};

class AutoQualityTest : public ::testing::TestWithParam<Machine> {};

TEST_P(AutoQualityTest, SettlesOnTheBestLevelThatHoldsTheRateWithinItsCores) {
    const Machine& m = GetParam();
    AutoQuality q(m.start, RenderQuality::kLowest, RenderQuality::kHighest, kPeriod, 1.5);
    auto cpu = [&] { return m.cpuAtLevel ? (*m.cpuAtLevel)[q.level()] : -1.0; };
    double spent = 0.0;
    for (int i = 0; i < 2000 && !q.settled(); ++i) {
        const double t = m.frameAtLevel[q.level()];
        q.OnFrame(t, cpu());
        spent += t;
    }
    ASSERT_TRUE(q.settled());
    EXPECT_EQ(q.level(), m.settlesAt);
    // A slow machine is told within a few seconds, not after many.
    EXPECT_LT(spent, 4.0);
    // Once settled it stays, while the frames stay as they were.
    int changes = 0;
    for (int i = 0; i < 2000; ++i) changes += q.OnFrame(m.frameAtLevel[q.level()], cpu());
    EXPECT_EQ(changes, 0);
}

INSTANTIATE_TEST_SUITE_P(Machines, AutoQualityTest,
                         ::testing::Values(
                             // A GPU: the full look at the full rate.
                             Machine{"gpu", 3, {0.002, 0.003, 0.004, 0.006}, 3},
                             // Software rendering: 7 fps at the full look, 35 at the lowest.
                             Machine{"software", 3, {0.028, 0.045, 0.06, 0.14}, 0},
                             // Medium holds the rate; high does not.
                             Machine{"middling", 3, {0.006, 0.009, 0.015, 0.03}, 2},
                             // Remembered low on a machine that has since become fast: one step up.
                             Machine{"faster", 1, {0.002, 0.003, 0.004, 0.006}, 2},
                             // Remembered low, and medium is too slow: back to low for good.
                             Machine{"remembered", 1, {0.006, 0.012, 0.03, 0.05}, 1},
                             // A GPU's driver takes little processor: the times decide.
                             Machine{"gpuKnownProcessor",
                                     3,
                                     {0.002, 0.003, 0.004, 0.006},
                                     3,
                                     std::array<double, 4>{0.001, 0.001, 0.002, 0.002}},
                             // Software rendering on many threads: high and medium fit
                             // the time, but only low keeps within 1.5 cores.
                             Machine{"manyThreads",
                                     3,
                                     {0.006, 0.008, 0.011, 0.015},
                                     1,
                                     std::array<double, 4>{0.012, 0.02, 0.027, 0.045}},
                             // Medium keeps within them: no lower.
                             Machine{"within",
                                     3,
                                     {0.006, 0.008, 0.011, 0.015},
                                     2,
                                     std::array<double, 4>{0.012, 0.02, 0.024, 0.045}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AutoQualityTest, AfterSettlingOnlyFramesThatStaySlowLowerTheLevel) {
    AutoQuality q(3, RenderQuality::kLowest, RenderQuality::kHighest, kPeriod);
    Feed(q, 200, 0.01);
    ASSERT_TRUE(q.settled());
    ASSERT_EQ(q.level(), 3);
    // A few slow frames (a hiccup) change nothing ...
    Feed(q, 20, 0.1);
    Feed(q, 400, 0.01);
    EXPECT_EQ(q.level(), 3);
    // ... frames slow for seconds lower it by one, and it never comes back up.
    double slow = 0.0;
    while (q.level() == 3 && slow < 60.0) {
        q.OnFrame(0.04);
        slow += 0.04;
    }
    EXPECT_EQ(q.level(), 2);
    EXPECT_LE(slow, 2 * AutoQuality::kWatchSeconds + 0.5);
    Feed(q, 2000, 0.001);
    EXPECT_EQ(q.level(), 2);
}

// A game dearer than the menu it was chosen in: a level that keeps taking
// more processor than it may comes down, one a little over stays.
TEST(AutoQualityTest, AfterSettlingFramesThatStayDearLowerTheLevel) {
    const double cores = 1.5;
    AutoQuality q(2, RenderQuality::kLowest, RenderQuality::kHighest, kPeriod, cores);
    for (int i = 0; i < 200; ++i) q.OnFrame(0.008, 0.02);
    ASSERT_TRUE(q.settled());
    ASSERT_EQ(q.level(), 2);
    for (int i = 0; i < 2000; ++i) q.OnFrame(0.009, cores * kPeriod * 1.1);
    EXPECT_EQ(q.level(), 2);
    int frames = 0;
    while (q.level() == 2 && frames++ < 1000) q.OnFrame(0.009, cores * kPeriod * 1.3);
    EXPECT_EQ(q.level(), 1);
    EXPECT_LE(frames, AutoQuality::kWatchFrames + AutoQuality::kWarmupFrames);
}

TEST(AutoQualityTest, FramesAfterARestartAreWarmUpAndNotJudged) {
    AutoQuality q(3, RenderQuality::kLowest, RenderQuality::kHighest, kPeriod);
    for (int i = 0; i < AutoQuality::kWarmupFrames; ++i) EXPECT_FALSE(q.OnFrame(10.0));
    q.Restart();
    for (int i = 0; i < AutoQuality::kWarmupFrames; ++i) EXPECT_FALSE(q.OnFrame(10.0));
    EXPECT_EQ(q.level(), 3);
    EXPECT_FALSE(q.settled());
}

TEST(RenderQualityTest, LevelsGoFromTheFullLookDownAndNamesRoundTrip) {
    const RenderQuality high = RenderQuality::ForLevel(RenderQuality::kHighest);
    EXPECT_EQ(high.shadowGrid, 4);
    EXPECT_EQ(high.shadowMapSize, 2048);
    EXPECT_TRUE(high.smoothEdges);
    EXPECT_EQ(high.resolutionScale, 1.0f);
    for (int level = RenderQuality::kLowest; level < RenderQuality::kHighest; ++level) {
        const RenderQuality lo = RenderQuality::ForLevel(level);
        const RenderQuality hi = RenderQuality::ForLevel(level + 1);
        EXPECT_LE(lo.shadowGrid, hi.shadowGrid);
        EXPECT_LE(lo.smoothEdges, hi.smoothEdges);
        EXPECT_LE(lo.resolutionScale, hi.resolutionScale);
        EXPECT_LT(lo.shadowGrid * lo.shadowGrid * lo.resolutionScale,
                  hi.shadowGrid * hi.shadowGrid * hi.resolutionScale +
                      static_cast<float>(hi.smoothEdges - lo.smoothEdges));
    }
    EXPECT_EQ(RenderQuality::ForLevel(-5).level, RenderQuality::kLowest);
    EXPECT_EQ(RenderQuality::ForLevel(99).level, RenderQuality::kHighest);
    for (int level = RenderQuality::kLowest; level <= RenderQuality::kHighest; ++level) {
        EXPECT_EQ(RenderQuality::LevelNamed(RenderQuality::NameOf(level)), level);
        EXPECT_EQ(RenderQuality::LevelNamed(std::string(1, static_cast<char>('0' + level))), level);
    }
    for (const char* bad : {"", "auto", "4", "-1", "HIGH", "highest"}) {
        EXPECT_FALSE(RenderQuality::LevelNamed(bad).has_value()) << bad;
    }
}

}  // namespace
