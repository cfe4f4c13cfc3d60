/*
 * Checks how Log passes lines to its one replaceable sink and what happens when that sink is
 * swapped. SetSink hands back the sink it displaces, so a test keeps that value and reinstalls it,
 * undoing swaps in reverse order. The sink and the stderr level outlive a test, while the lambdas
 * installed here refer to its locals, so both must be put back before the test ends.
 * ScopedLogCapture makes the same swap for the length of a scope.
 */
#include "engine/core/Log.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/ScopedLogCapture.h"

namespace engine {
namespace {

using Line = ScopedLogCapture::Line;

TEST(Log, CaptureCollectsLinesInOrderAndRestoresTheSink) {
    std::vector<std::string> outer;
    const LogSink before = Log::SetSink([&](LogLevel level, std::string_view text) {
        outer.push_back(std::string(Log::LevelName(level)) + ":" + std::string(text));
    });
    {
        ScopedLogCapture capture;
        Log::Debug("d");
        Log::Info("i");
        Log::Warning("w");
        Log::Error("e");
        EXPECT_EQ(capture.lines(), (std::vector<Line>{{LogLevel::Debug, "d"},
                                                      {LogLevel::Info, "i"},
                                                      {LogLevel::Warning, "w"},
                                                      {LogLevel::Error, "e"}}));
        EXPECT_EQ(capture.Count(LogLevel::Warning), 1u);
        EXPECT_TRUE(capture.Contains("w"));
        EXPECT_FALSE(capture.Contains("x"));
        {
            ScopedLogCapture inner;
            Log::Info("inner");
            EXPECT_EQ(inner.lines().size(), 1u);
        }
        Log::Info("after inner");
        EXPECT_EQ(capture.lines().back().text, "after inner");
    }
    Log::Warning("outside");
    // Exact equality also shows that the six lines logged under the two captures were not
    // forwarded to this sink.
    EXPECT_EQ(outer, std::vector<std::string>{"warning:outside"});
    Log::SetSink(before);
}

TEST(Log, EmptySinkRestoresTheStderrSinkWhichKeepsInformationForVerboseRuns) {
    const LogSink before = Log::SetSink([](LogLevel, std::string_view) {});
    Log::SetSink(nullptr);
    // The counts below rest on this threshold: Warning and Error get through, Info and Debug are
    // dropped.
    ASSERT_EQ(Log::StderrLevel(), LogLevel::Warning);
    testing::internal::CaptureStderr();
    Log::Warning("disk full");
    Log::Info("hello");
    Log::Debug("detail");
    Log::Error("gone");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[warning] disk full\n[error] gone\n");

    Log::SetStderrLevel(LogLevel::Debug);
    testing::internal::CaptureStderr();
    Log::Info("hello");
    Log::Debug("detail");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[info] hello\n[debug] detail\n");
    Log::SetStderrLevel(LogLevel::Warning);
    Log::SetSink(before);
}

TEST(Log, SinkMayReplaceItselfWhileRunning) {
    std::vector<std::string> seen;
    LogSink previous;
    previous = Log::SetSink([&](LogLevel, std::string_view text) {
        seen.emplace_back(text);
        // The push_back after this still reaches `seen` through the lambda's capture, so Log must
        // keep the running callable alive until it returns.
        Log::SetSink(previous);  // destroys this lambda's stored copy
        seen.emplace_back("still here");
    });
    Log::Info("once");
    EXPECT_EQ(seen, (std::vector<std::string>{"once", "still here"}));
}

}  // namespace
}  // namespace engine
