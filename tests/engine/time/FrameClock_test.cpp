#include "engine/time/FrameClock.h"

#include <vector>

#include <gtest/gtest.h>

namespace engine {
namespace {

// What the game's pause (the time scale) and the app's pause each hold: game
// time and sound stop with the app, only game time with the game.
TEST(FrameClock, ThePausesHoldGameTimeTheRunsClockGoesOn) {
    struct Frame {
        bool appPaused;
        float timeScale;
        double time, runTime;  // after the frame
        float delta, unscaledDelta;
    };
    struct Case {
        const char* name;
        double fixedStep;  // 0: the wall times, 0.25 s a frame
        std::vector<Frame> frames;
    };
    const Case cases[] = {
        {"fixed step",
         0.5,
         {{false, 1.0f, 0.5, 0.5, 0.5f, 0.5f},
          {false, 0.0f, 0.5, 1.0, 0.0f, 0.5f},
          {true, 1.0f, 0.5, 1.5, 0.0f, 0.0f},
          {false, 1.0f, 1.0, 2.0, 0.5f, 0.5f}}},
        {"wall times",
         0.0,
         {{false, 0.0f, 0.0, 0.1, 0.0f, 0.1f},
          {true, 0.0f, 0.0, 0.2, 0.0f, 0.0f},
          {false, 1.0f, 0.1, 0.3, 0.1f, 0.1f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameClock clock;
        clock.SetFixedStep(c.fixedStep);
        clock.SetMaxDelta(0.1);  // a quarter-second wall step is clamped
        for (const Frame& f : c.frames) {
            clock.SetPaused(f.appPaused);
            clock.SetTimeScale(f.timeScale);
            clock.BeginFrame(0.25);
            EXPECT_DOUBLE_EQ(clock.time(), f.time);
            EXPECT_DOUBLE_EQ(clock.runTime(), f.runTime);
            EXPECT_FLOAT_EQ(clock.deltaTime(), f.delta);
            EXPECT_FLOAT_EQ(clock.unscaledDeltaTime(), f.unscaledDelta);
        }
    }
}

TEST(FrameClock, AnUnpausedRunsClockIsItsGameTimeExactly) {
    // Limits and script moments moved to the run's clock: runs that never
    // pause must stop on the very same frame as before.
    FrameClock clock;
    clock.SetFixedStep(1.0 / 60.0);
    for (int i = 0; i < 100000; ++i) {
        clock.BeginFrame(0.0);
        ASSERT_EQ(clock.runTime(), clock.time()) << "frame " << i;
    }
}

}  // namespace
}  // namespace engine
