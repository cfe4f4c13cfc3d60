/*
 * Checks the day clock on a running scene: day events come one day length apart, measured from the
 * first frame, listeners already see the raised count, and counting ends once the game is lost.
 */
#include "game/core/TimeManager.h"

#include <vector>

#include <gtest/gtest.h>

#include "tests/game/office/GameTestScene.h"

namespace game {
namespace {

TEST(TimeManager, RaisesADayEveryDayLengthFromItsFirstFrameWithTheCountAlreadyGrown) {
    TuningRecords t = test::QuietTuning();
    t.Game.DayDurationInSeconds = 20;
    test::GameTestScene scene(t);
    const double firstFrame = scene.world().clock().time();
    EXPECT_EQ(scene.clock().DaysPassed(), 0);

    struct Seen {
        double time;
        int days;
    };
    std::vector<Seen> seen;
    scene.clock().OnDayPassed.Add([&] {
        seen.push_back({scene.world().clock().time(), scene.clock().DaysPassed()});
    });
    scene.RunSeconds(60.0);

    ASSERT_EQ(seen.size(), 3u);
    for (int n = 1; n <= 3; ++n) {
        // With a 20-second day, the 60 seconds run must give events at 20, 40 and 60 after
        // firstFrame.
        EXPECT_DOUBLE_EQ(seen[n - 1].time - firstFrame, 20.0 * n);
        EXPECT_EQ(seen[n - 1].days, n);
    }
}

TEST(TimeManager, StopsForGoodOnLoseAndKeepsItsCount) {
    test::GameTestScene scene(test::QuietTuning());
    scene.RunUntilDay(2);
    GameMetaManager::OnLoseGame.Raise();
    scene.RunSeconds(5.0);
    EXPECT_EQ(scene.clock().DaysPassed(), 2);
}

}  // namespace
}  // namespace game
