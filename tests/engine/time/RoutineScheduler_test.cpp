#include "engine/time/RoutineScheduler.h"

#include <new>

#include <gtest/gtest.h>

#include "engine/time/FrameClock.h"

namespace engine {
namespace {

Routine RunsOutOfMemory(int& stretches) {
    ++stretches;
    co_await WaitForFrame{};
    ++stretches;
    throw std::bad_alloc();
}

Routine Counts(int& resumes) {
    for (;;) {
        co_await WaitForFrame{};
        ++resumes;
    }
}

// Running out of memory inside a routine ends that routine and reaches the
// frame's caller, who can say so, instead of ending the program on the spot.
TEST(RoutineScheduler, WhatEscapesARoutineEndsItAndReachesTheFrame) {
    FrameClock clock;
    clock.SetFixedStep(0.5);
    RoutineScheduler scheduler(clock);
    int stretches = 0;
    int resumes = 0;
    const RoutineHandle failing = scheduler.Start(nullptr, RunsOutOfMemory(stretches));
    const RoutineHandle other = scheduler.Start(nullptr, Counts(resumes));
    clock.BeginFrame(0.5);
    EXPECT_THROW(scheduler.ResumeDue(), std::bad_alloc);
    EXPECT_EQ(stretches, 2);
    EXPECT_FALSE(scheduler.IsRunning(failing));
    EXPECT_TRUE(scheduler.IsRunning(other));
    // The next frames go on without it.
    clock.BeginFrame(0.5);
    scheduler.ResumeDue();
    EXPECT_EQ(stretches, 2);
    EXPECT_GE(resumes, 1);
}

}  // namespace
}  // namespace engine
