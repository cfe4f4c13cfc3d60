/*
 * Builds a small game scene from quiet tuning records and checks the office through its public
 * calls: what an expansion costs and when it is announced, which desks are handed out, and which
 * spots exist. A test that needs other numbers overrides those records before it constructs the
 * scene. Desks and windows arrive over simulated time, so those tests run the clock between an
 * expansion and the check.
 */
#include "game/office/OfficeManager.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/office/OfficeDesk.h"
#include "tests/game/office/GameTestScene.h"

namespace game {
namespace {

using test::GameTestScene;

struct IndexCase {
    int size;
    int cost;
    int target;
    int daily;
};

// Lists of length L = 4: price and target read at size + 1, the daily cost at
// size, each held at its last entry once outgrown.
TEST(OfficeManager, ListsAreReadAtTheirIndexOrTheirLastEntry) {
    TuningRecords t = test::QuietTuning();
    t.Office.officeExpansionPrices = {10, 11, 12, 13};
    t.Office.officeExpansionMoneyTarget = {20, 21, 22, 23};
    t.Office.officeDailyCost = {30, 31, 32, 33};
    // Size 2 reads price entry 3, which is 13. Size 3 would read entry 4, past the end, so it
    // stays at 13 while its daily cost still has an entry of its own, 33. From size 4 on, all
    // three are held.
    const std::vector<IndexCase> cases = {
        {0, 11, 21, 30}, {1, 12, 22, 31}, {2, 13, 23, 32}, {3, 13, 23, 33},  // L - 1
        {4, 13, 23, 33},                                                     // L
        {9, 13, 23, 33},
    };
    for (const IndexCase& c : cases) {
        SCOPED_TRACE("size " + std::to_string(c.size));
        t.Game.OfficeInitialSize = c.size;
        GameTestScene scene(t);
        EXPECT_EQ(scene.office().CurrentSize(), c.size);
        EXPECT_EQ(scene.office().GetExpandCost(), c.cost);
        EXPECT_EQ(scene.office().GetExpandTarget(), c.target);
        EXPECT_EQ(scene.office().GetDailyCost(), c.daily);
    }
}

// With one entry even size 0 is past the end for price and target, which look at entry 1.
TEST(OfficeManager, AOneEntryListAppliesToEverySize) {
    TuningRecords t = test::QuietTuning();
    t.Office.officeExpansionPrices = {7};
    t.Office.officeExpansionMoneyTarget = {8};
    t.Office.officeDailyCost = {9};
    for (int size : {0, 1, 5}) {
        t.Game.OfficeInitialSize = size;
        GameTestScene scene(t);
        EXPECT_EQ(scene.office().GetExpandCost(), 7);
        EXPECT_EQ(scene.office().GetExpandTarget(), 8);
        EXPECT_EQ(scene.office().GetDailyCost(), 9);
    }
}

// The office starts at size 2, so the cost is entry 3, 40. With 5 in hand that cannot be paid, yet
// TryExpand goes ahead and leaves 5 - 40 = -35. At size 3 the next cost is entry 4, 90.
TEST(OfficeManager, TryExpandPaysInFullThenGrowsThenAnnounces) {
    TuningRecords t = test::QuietTuning();
    t.Game.InitialMoney = 5;
    t.Office.officeExpansionPrices = {0, 0, 0, 40, 90};
    GameTestScene scene(t);
    OfficeManager& office = scene.office();
    EXPECT_EQ(office.PreviousExpandCost(), 0);
    EXPECT_FALSE(office.CanPayExpandCost());

    int seenSize = 0;
    int seenCost = 0;
    // The values are taken inside the event, because reading them after TryExpand returns would
    // not show that the size and the paid cost were set before listeners ran.
    office.OnExpansion.Add([&] {
        seenSize = office.CurrentSize();
        seenCost = office.PreviousExpandCost();
    });
    EXPECT_TRUE(office.TryExpand());
    EXPECT_EQ(scene.money().CurrentMoney(), -35);
    EXPECT_EQ(seenSize, 3);
    EXPECT_EQ(seenCost, 40);
    EXPECT_EQ(office.GetExpandCost(), 90);
}

TEST(OfficeManager, DesksAreHandedOutOnlyOnceTheyArePlacedInPlacementOrder) {
    GameTestScene scene(test::QuietTuning());
    OfficeManager& office = scene.office();
    scene.RunSeconds(1.0);
    ASSERT_EQ(office.GetEmptyDeskCount(), 1);
    OfficeDesk* first = office.GetEmptyDesk();
    ASSERT_EQ(first, office.DeskList()[0].get());
    // The caller marks the desk as taken; until then the same desk would be offered again.
    first->Filled = true;
    EXPECT_EQ(office.GetEmptyDesk(), nullptr) << "every placed desk is filled";

    office.TryExpand();
    // Step 3's first desk comes two spawn delays after the step started.
    scene.RunSeconds(0.15);
    EXPECT_EQ(office.GetEmptyDesk(), nullptr);
    // The count covers placed desks, filled or not: it is 1 here although the only placed desk is
    // filled.
    EXPECT_EQ(office.GetEmptyDeskCount(), 1);
    // The two waits bracket the arrival: no new desk at 0.15 seconds, one at 0.25.
    scene.RunSeconds(0.1);
    EXPECT_EQ(office.GetEmptyDeskCount(), 2);
    EXPECT_EQ(office.GetEmptyDesk(), office.DeskList()[1].get());

    first->Filled = false;  // a released desk goes out before later ones
    EXPECT_EQ(office.GetEmptyDesk(), first);
}

TEST(OfficeManager, RandomSpotsAreNoneUntilTheOfficeHasThem) {
    GameTestScene scene(test::QuietTuning());
    scene.RunSeconds(1.0);
    EXPECT_EQ(scene.office().GetRandomWindow(), nullptr);  // the first window comes with step 3
    // An idle spot exists already, so the missing window above is not just an office that has yet
    // to place anything.
    ASSERT_NE(scene.office().GetRandomIdle(), nullptr);
    scene.office().TryExpand();
    scene.RunSeconds(1.0);
    EXPECT_EQ(scene.office().GetRandomWindow(), scene.office().WindowList()[0].get());
}

}  // namespace
}  // namespace game
