/*
 * Checks two millisecond counters: a manual one that changes through Advance and Set, and a steady
 * one that follows real elapsed time.
 */
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/ManualTickSource.h"
#include "engine/core/SteadyTickSource.h"

namespace engine {
namespace {

TEST(TickSource, ManualMovesOnlyWhenTold) {
    ManualTickSource ticks(1000);
    const TickSource& source = ticks;
    EXPECT_EQ(source.Milliseconds(), 1000u);
    ticks.Advance(250);
    EXPECT_EQ(source.Milliseconds(), 1250u);
    ticks.Set(5000000000ull);  // past 32 bits: no wrap after 49 days
    EXPECT_EQ(source.Milliseconds(), 5000000000ull);
}

TEST(TickSource, SteadyStartsNearZeroAndNeverGoesBack) {
    const SteadyTickSource ticks;
    const std::uint64_t first = ticks.Milliseconds();
    EXPECT_LT(first, 1000u);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::uint64_t second = ticks.Milliseconds();
    // sleep_for blocks for at least the requested time, so only a lower bound holds; an upper one
    // would depend on the scheduler.
    EXPECT_GE(second, first + 20);
}

}  // namespace
}  // namespace engine
