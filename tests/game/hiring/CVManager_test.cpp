/*
 * Runs a whole game scene day by day and checks on which days new CVs arrive. cvTuning sets the
 * countdown lengths and the office size, CVDays notes the day of each arrival, and the tests
 * compare those days with the expected ones. The scene has to exist before its CVDays, because the
 * recorder hooks into the manager that belongs to the running game.
 */
#include "game/hiring/CVManager.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game/office/GameTestScene.h"

namespace game {
namespace {

using test::GameTestScene;

// Writes down the day of every new CV.
struct CVDays {
    // The handler keeps this object's address, so the recorder has to stay where it was built for
    // as long as frames run.
    explicit CVDays(GameTestScene& scene) {
        GameMetaManager::CVs()->OnNewCVGenerated.Add(
            [this, &scene] { days.push_back(scene.clock().DaysPassed()); });
    }
    std::vector<int> days;
};

TuningRecords cvTuning(int first, int min, int max, int initialSize) {
    TuningRecords t = test::QuietTuning();
    t.CVGeneration = {first, min, max};
    t.Game.OfficeInitialSize = initialSize;
    return t;
}

struct FirstCVCase {
    const char* name;
    int daysBeforeFirstCV;
    int initialSize;   // 1: no desk until the office grows
    int growAfterDay;  // 0: never
    int expectedFirstDay;
};

class FirstCV : public testing::TestWithParam<FirstCVCase> {};

// In the last case the office has no desk through day 4, so those days leave the countdown of 2
// alone; days 5 and 6 use it up and the CV arrives on day 6.
TEST_P(FirstCV, ArrivesOnTheCountedDayWhereTheCountdownEnds) {
    const FirstCVCase& c = GetParam();
    GameTestScene scene(cvTuning(c.daysBeforeFirstCV, 5, 5, c.initialSize));
    CVDays cvs(scene);
    for (int day = 1; day <= c.expectedFirstDay + 2; ++day) {
        scene.RunUntilDay(day);
        // The first desk comes two spawn delays after the step starts, well within a day.
        if (day == c.growAfterDay) scene.office().TryExpand();
    }
    ASSERT_FALSE(cvs.days.empty());
    EXPECT_EQ(cvs.days.front(), c.expectedFirstDay);
    EXPECT_EQ(cvs.days.size(), 1u) << "a pending CV blocks the next one";
    EXPECT_NE(GameMetaManager::CVs()->PendingCV(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, FirstCV,
                         testing::Values(FirstCVCase{"ThreeDays", 3, 2, 0, 3},
                                         FirstCVCase{"ZeroMeansTheFirstCountedDay", 0, 2, 0, 1},
                                         FirstCVCase{"DaysWithoutAFreeDeskDoNotCount", 2, 1, 4, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CVManager, AnsweringALongPendingCVStartsAFreshCountdown) {
    GameTestScene scene(cvTuning(1, 2, 2, 2));
    CVDays cvs(scene);
    scene.RunUntilDay(1);
    ASSERT_EQ(cvs.days, std::vector<int>{1});
    scene.RunUntilDay(6);  // five counted days with the CV pending
    EXPECT_EQ(cvs.days.size(), 1u);

    // The answer comes after day 6 has been counted, so the new countdown of 2 takes in days 7 and
    // 8. The days spent waiting are not credited.
    GameMetaManager::CVs()->RejectPendingCV();
    EXPECT_EQ(GameMetaManager::CVs()->PendingCV(), nullptr);
    scene.RunUntilDay(7);
    EXPECT_EQ(cvs.days.size(), 1u);
    scene.RunUntilDay(8);
    EXPECT_EQ(cvs.days, (std::vector<int>{1, 8}));
}

// Days from each answer to the next CV, answering at once every time.
std::vector<int> countdowns(bool accept, int min, int max, int samples) {
    TuningRecords t = cvTuning(1, min, max, 2);
    GameTestScene scene(t, 0.25);
    CVDays cvs(scene);
    std::vector<int> out;
    int answeredOn = 0;
    CVManager& schedule = *GameMetaManager::CVs();
    while (static_cast<int>(out.size()) < samples) {
        const std::size_t seen = cvs.days.size();
        while (cvs.days.size() == seen) scene.runtime.RunFrame();
        // The first CV follows no answer, so it only sets answeredOn; N samples therefore take N +
        // 1 CVs.
        if (seen > 0) out.push_back(cvs.days.back() - answeredOn);
        answeredOn = cvs.days.back();
        accept ? schedule.AcceptPendingCV() : schedule.RejectPendingCV();
    }
    return out;
}

TEST(CVManager, LaterCountdownsCoverTheWholeInclusiveRange) {
    const std::vector<int> drawn = countdowns(true, 1, 3, 200);
    const std::set<int> values(drawn.begin(), drawn.end());
    EXPECT_EQ(values, (std::set<int>{1, 2, 3}));
}

TEST(CVManager, AcceptingAndRejectingLeaveTheScheduleInTheSameState) {
    // Whole sequences are compared, so an extra or missing random draw in either branch could
    // shift the later values.
    EXPECT_EQ(countdowns(true, 1, 4, 30), countdowns(false, 1, 4, 30));
}

}  // namespace
}  // namespace game
