/*
 * Checks that the desks, windows and door of a built office find their parts and answer the right
 * events. The tests let frames run until the pieces are placed, then raise the employee manager's
 * events by hand and read the animator states, so no employee has to be hired. The last test
 * builds an office without a game scene to see which warnings are logged.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/ScopedLogCapture.h"
#include "game/content/OfficeTemplates.h"

#include "game/hiring/EmployeeManager.h"
#include "game/office/DoorAnimation.h"
#include "game/office/OfficeDesk.h"
#include "game/office/SetAnimationDesk.h"
#include "game/office/WindowAnimation.h"
#include "game/office/WindowPoint.h"
#include "tests/game/office/GameTestScene.h"

namespace game {
namespace {

using test::GameTestScene;

// The size decides which fixtures a test gets: 2 gives one desk and no window, 3 brings the first
// window, and 5 gives three.
TuningRecords sized(int size) {
    TuningRecords t = test::QuietTuning();
    t.Game.OfficeInitialSize = size;
    return t;
}

TEST(OfficeFixtures, ADeskKnowsItsWorkSpotAndItsSignShowsOnlyDuringHolidays) {
    GameTestScene scene(sized(2));
    scene.RunSeconds(1.0);
    OfficeDesk& desk = *scene.office().DeskList().at(0);
    ASSERT_NE(desk.Transform(), nullptr);
    EXPECT_TRUE(desk.Transform()->IsChildOf(desk.transform()));
    EXPECT_FALSE(desk.Filled);
    SetAnimationDesk* sign = desk.HolidayDesk();
    ASSERT_NE(sign, nullptr);
    ASSERT_NE(sign->holidayCartel.get(), nullptr);
    EXPECT_FALSE(sign->holidayCartel->activeSelf());
    sign->ActivateHolidayCartel(true);
    EXPECT_TRUE(sign->holidayCartel->activeSelf());
    sign->ActivateHolidayCartel(false);
    EXPECT_FALSE(sign->holidayCartel->activeSelf());
}

TEST(OfficeFixtures, EveryWindowFindsItsOwnAnimation) {
    GameTestScene scene(sized(5));
    scene.RunSeconds(2.0);
    const auto& windows = scene.office().WindowList();
    ASSERT_EQ(windows.size(), 3u);
    for (const auto& w : windows) {
        ASSERT_NE(w->WindowAnimation(), nullptr);
        EXPECT_TRUE(w->WindowAnimation()->transform().IsChildOf(*w->transform().parent()));
    }
    // If the windows searched the whole scene instead of their own branch, they could all end up
    // with the same animation.
    EXPECT_NE(windows[0]->WindowAnimation(), windows[1]->WindowAnimation());
}

engine::Animator& animatorOf(WindowPoint& window) {
    return *window.WindowAnimation()->gameObject().GetComponent<engine::Animator>();
}

TEST(OfficeFixtures, AWindowEventMovesOnlyTheWindowItNames) {
    GameTestScene scene(sized(5));
    scene.RunSeconds(2.0);
    EmployeeManager& roster = *GameMetaManager::Employee();
    const auto& windows = scene.office().WindowList();
    ASSERT_EQ(windows.size(), 3u);
    EXPECT_EQ(roster.OnEmployeeWindow.Count(), 3u);

    // All three windows listen to the same event, so each has to tell whether the argument is
    // itself. No frame runs before the checks, so the state must change during Raise.
    roster.OnEmployeeWindow.Raise(*windows[1]);
    EXPECT_EQ(animatorOf(*windows[0]).currentStateName(), "Close");
    EXPECT_EQ(animatorOf(*windows[1]).currentStateName(), "Open");
    EXPECT_EQ(animatorOf(*windows[2]).currentStateName(), "Close");
    roster.OnEmployeeClosed.Raise(*windows[1]);
    roster.OnEmployeeClosed.Raise(*windows[2]);  // never opened: closes all the same
    EXPECT_EQ(animatorOf(*windows[1]).currentStateName(), "Close");
    EXPECT_EQ(animatorOf(*windows[2]).currentStateName(), "Close");
}

TEST(OfficeFixtures, AWindowPlacedThisFrameDoesNotReactYet) {
    GameTestScene scene(sized(2));
    scene.RunSeconds(1.0);
    EmployeeManager& roster = *GameMetaManager::Employee();
    EXPECT_EQ(roster.OnEmployeeWindow.Count(), 0u);
    // Growing from size 2 to 3 places the first window, at cell (2, 0).
    scene.office().TryExpand();
    while (scene.office().WindowList().empty()) scene.runtime.RunFrame();
    // The window is already listed but has not subscribed, so an event raised at this point would
    // not reach it. One more frame brings the count to 1.
    EXPECT_EQ(roster.OnEmployeeWindow.Count(), 0u);
    scene.runtime.RunFrame();
    EXPECT_EQ(roster.OnEmployeeWindow.Count(), 1u);
}

TEST(OfficeFixtures, TheDoorSwingsForEveryArrivalAndDeparture) {
    GameTestScene scene(sized(2));
    scene.RunSeconds(0.5);
    EmployeeManager& roster = *GameMetaManager::Employee();
    auto* door = scene.world().FindObjectOfType<DoorAnimation>();
    ASSERT_NE(door, nullptr);
    auto& animator = *door->gameObject().GetComponent<engine::Animator>();
    EXPECT_EQ(animator.currentStateName(), "Closed");
    roster.OnEmployeeCreated.Raise();
    EXPECT_EQ(animator.currentStateName(), "Door");
    // No event closes the door: the swing has to return to Closed by itself within this time,
    // ready for the next one.
    scene.RunSeconds(1.5);
    EXPECT_EQ(animator.currentStateName(), "Closed");
    roster.OnDoorFired.Raise();
    EXPECT_EQ(animator.currentStateName(), "Door");
}

// Outside a game the door and the windows have nothing to follow. A game's
// office there is a fault, and each fixture says so once; the menu's backdrop
// is only a picture and asks nobody.
TEST(OfficeFixtures, WithoutACoordinatorOnlyAGamesOfficeWarns) {
    // Size 3 has one window and one door, so the game office is expected to log 2 warnings and the
    // backdrop none.
    for (const bool backdrop : {false, true}) {
        SCOPED_TRACE(backdrop ? "backdrop" : "game office");
        engine::ScopedLogCapture log;
        engine::Runtime runtime;
        runtime.world().clock().SetFixedStep(1.0 / 64.0);
        auto& generator =
            runtime.world().CreateGameObject("Office").AddComponent<OfficeGenerator>();
        OfficeTemplates::Make().ApplyTo(generator);
        // The flag is set before the build starts, so it is already in force when the placed
        // pieces look for a coordinator.
        generator.backdrop = backdrop;
        generator.InitOffice(3);
        for (int i = 0; i < 128; ++i) runtime.RunFrame();
        // Without this guard, an office with no windows could pass while testing only the door.
        ASSERT_GT(generator.WindowList().size(), 0u);
        const std::size_t expected = backdrop ? 0 : generator.WindowList().size() + 1;
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), expected);
        EXPECT_EQ(log.Contains("Instancia de Singleton no inicializada: GameMetaManager"),
                  !backdrop);
    }
}

}  // namespace
}  // namespace game
