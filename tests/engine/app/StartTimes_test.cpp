/*
 * Checks how start-up time is measured and reported: StartTicks picks the start time out of a
 * Linux process status line, and a StartTimes object turns marked moments into a one-line report.
 * Passing the clock values and the age of the process by hand makes the reports exact; the last
 * test asks the real system.
 */
#include "engine/app/StartTimes.h"

#include <gtest/gtest.h>

namespace {

using engine::StartTimes;
using namespace std::chrono_literals;

TEST(StartTimes, FindsTheStartFieldPastAnyNameInParentheses) {
    struct Case {
        const char* line;
        std::optional<unsigned long long> ticks;
    };
    // The value is the 20th field after the last closing parenthesis, counting the state letter as
    // the first. Counting from the front of the line would go wrong on a name like "a) b (c". A
    // field that is missing, negative, partly text or too large for 64 bits gives no value.
    const Case cases[] = {
        {"4242 (deskbound) S 1 4242 4242 0 -1 4194560 1 2 3 4 5 6 7 8 20 0 1 0 987654 123 45",
         987654ull},
        // A name may hold spaces and parentheses of its own.
        {"7 (a) b (c) R 1 7 7 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 31 0 0", 31ull},
        {"7 (x)  S  1 7 7 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 5\n", 5ull},
        {"7 (x) S 1 7 7 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0", std::nullopt},  // cut short
        {"7 (x) S 1 7 7 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 -5 0", std::nullopt},
        {"7 (x) S 1 7 7 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 12ab 0", std::nullopt},
        {"7 (x) S 1 7 7 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 99999999999999999999999 0", std::nullopt},
        {"no parenthesis at all", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(StartTimes::StartTicks(c.line), c.ticks);
    }
}

TEST(StartTimes, ReportsTheLastPhaseFromProcessStartAndEachPhaseOnItsOwn) {
    const StartTimes::Clock::time_point made{1000s};
    // The process is 20 ms old when main starts, so the mark at 250 ms is reported as 270. Phases
    // run from mark to mark: 100, then 250 - 100 = 150.
    StartTimes t(made, 0.020);
    t.Mark("window", made + 100ms);
    t.Mark("first frame", made + 250ms);
    EXPECT_DOUBLE_EQ(t.SecondsSinceStart(made + 250ms), 0.270);
    EXPECT_EQ(t.Report(),
              "start-up: first frame 270.0 ms after process start (before main 20, window 100, "
              "first frame 150 ms; steady clock 1000.250000 s)");
}

TEST(StartTimes, WithoutTheProcessStartCountsFromMainAndSaysSo) {
    const StartTimes::Clock::time_point made{5s};
    // A negative age is treated like an absent one, and the report then counts from main.
    for (const std::optional<double> age : {std::optional<double>(), std::optional<double>(-1.0)}) {
        StartTimes t(made, age);
        EXPECT_FALSE(t.knowsProcessStart());
        EXPECT_EQ(t.Report(), "start-up: nothing marked since the start of main");
        t.Mark("first frame", made + 40ms);
        EXPECT_EQ(t.Report(),
                  "start-up: first frame 40.0 ms after the start of main (first frame 40 ms; "
                  "steady clock 5.040000 s)");
    }
}

TEST(StartTimes, ThisProcessKnowsWhenItStarted) {
    // Linux keeps the start of every process; the test runner started well before now.
    const StartTimes t;
#if defined(__linux__)
    ASSERT_TRUE(t.knowsProcessStart());
    const double since = t.SecondsSinceStart(StartTimes::Clock::now());
    EXPECT_GT(since, 0.0);
    // The bounds are loose because the real age depends on the machine and on how long the runner
    // has been up.
    EXPECT_LT(since, 3600.0);
#endif
}

}  // namespace
