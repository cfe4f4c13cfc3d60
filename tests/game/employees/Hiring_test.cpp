/*
 * Exercises hiring and release through the roster, checking desks, money, events and the staff
 * list together. A hire claims the first desk not marked filled, pays even without the funds and
 * starts at the door; with no desk free it changes nothing. The later tests follow the desk flag
 * and the roster through a lost game and through a jump whose desk is reused. Employees are held
 * by engine::Ref where they may be destroyed while frames run.
 */
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "game/office/OfficeDesk.h"
#include "game/office/WindowPoint.h"

namespace game::testing {
namespace {

TEST(HiringTest, TakesTheFirstUnfilledDeskAndChargesEvenIntoDebt) {
    GameFixture game;
    const auto& desks = game.office().DeskList();
    ASSERT_GE(desks.size(), 3u);
    desks[0]->Filled = true;  // taken by someone the count does not know of
    int created = 0;
    game.roster().OnEmployeeCreated.Add([&] { ++created; });
    // Leaves exactly 3, so the hire at a cost of 10 ends at -7.
    game.money().RemoveMoney(game.money().CurrentMoney() - 3);

    EmployeeController* e = game.Hire(0.8f, 10);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->EmployeeMovementController()->personalOfficeDesk(), desks[1].get());
    EXPECT_TRUE(desks[1]->Filled);
    EXPECT_EQ(game.money().CurrentMoney(), -7);
    EXPECT_EQ(created, 1);
    EXPECT_FLOAT_EQ(e->EmployeeStateController()->Happiness(), 0.8f);
    EXPECT_EQ(glm::distance(e->transform().position(), game.office().DoorPoint()->position()),
              0.0f);
}

TEST(HiringTest, NoFreeDeskMeansNoEffect) {
    GameFixture game(2);
    while (game.office().GetEmptyDeskCount() > 0) ASSERT_NE(game.Hire(), nullptr);
    // Money, staff count and event count are noted after the office is full, so that the refused
    // hire can be compared on all three.
    const int money = game.money().CurrentMoney();
    const std::size_t staff = game.roster().EmployeeList().size();
    int created = 0;
    game.roster().OnEmployeeCreated.Add([&] { ++created; });
    EXPECT_FALSE(game.roster().TryCreateNewEmployee(10, 0.8f));
    EXPECT_EQ(game.money().CurrentMoney(), money);
    EXPECT_EQ(game.roster().EmployeeList().size(), staff);
    EXPECT_EQ(created, 0);
}

TEST(HiringTest, GameOverSendsOnlyThoseHeadedToTheirDesksToTheWindows) {
    GameFixture game(4, 1000);
    EmployeeController* atDesk = game.Hire();
    EmployeeController* walking = game.Hire();
    EmployeeController* idle = game.Hire();
    EmployeeController* away = game.Hire();
    ASSERT_TRUE(atDesk && walking && idle && away);
    // The walking employee is left out on purpose: being headed to a desk, not sitting at it, is
    // what selects someone for the windows.
    for (EmployeeController* e : {atDesk, idle, away}) ASSERT_TRUE(game.SeatAtDesk(*e));
    walking->EmployeeMovementController()->MoveToDesk();
    idle->EmployeeMovementController()->MoveToProcrastinationTarget();
    away->NextRequest = EmployeeController::RequestType::Holidays;
    away->RequestValue = 5;
    // Answering yes starts the holiday, so this employee is no longer headed to its desk when the
    // loss comes.
    away->OnRequestAnswered(true);
    engine::Ref<EmployeeController> a(atDesk), w(walking), i(idle), h(away);

    int windows = 0, screams = 0;
    game.roster().OnEmployeeWindow.Add([&](WindowPoint&) { ++windows; });
    game.roster().OnRageWindow.Add([&] { ++screams; });
    // Raised by hand, so no settlement is needed and the effects of the handlers can be checked
    // before another frame runs.
    GameMetaManager::OnLoseGame.Raise();
    EXPECT_EQ(windows, 2);
    EXPECT_EQ(game.roster().EmployeeList().size(), 4u);  // they leave as their jumps end
    // The loss gives everyone the same value, even the one whose accepted holiday was for 5.
    for (EmployeeController* e : {atDesk, walking, idle, away}) EXPECT_EQ(e->holidayEnd, 1);

    EXPECT_TRUE(game.Until([&] { return !a.get() && !w.get(); }, 60.0));
    EXPECT_EQ(screams, 2);
    // More time passes after both jumps, to show that the other two do not leave later.
    game.Seconds(5.0);
    ASSERT_EQ(game.roster().EmployeeList().size(), 2u);
    EXPECT_EQ(game.roster().EmployeeList()[0].get(), i.get());
    EXPECT_EQ(game.roster().EmployeeList()[1].get(), h.get());
}

// A jumper gives its desk up when it heads for the window; a new hire may take
// that desk before the jump ends, and the jumper's release must leave it filled.
TEST(HiringTest, AJumpersReleaseDoesNotFreeTheDeskOfItsSuccessor) {
    GameFixture game(3, 1000);
    EmployeeController* jumper = game.Hire();
    ASSERT_NE(jumper, nullptr);
    ASSERT_TRUE(game.SeatAtDesk(*jumper));
    OfficeDesk* desk = jumper->EmployeeMovementController()->personalOfficeDesk();
    ASSERT_NE(desk, nullptr);
    jumper->EmployeeMovementController()->GoToWindow();
    ASSERT_FALSE(desk->Filled);

    EmployeeController* successor = game.Hire();
    ASSERT_NE(successor, nullptr);
    ASSERT_EQ(successor->EmployeeMovementController()->personalOfficeDesk(), desk);
    // Called directly in place of the jump's end, at the point where the desk already belongs to
    // the successor. Freeing the jumper's remembered desk without checking its owner would clear
    // the flag here.
    game.roster().ReleaseEmployee(*jumper);
    EXPECT_TRUE(desk->Filled);
    EXPECT_EQ(game.roster().DeskOf(*successor), desk);
    // The counterpart: when the current owner is released, the desk does become free.
    game.roster().ReleaseEmployee(*successor);
    EXPECT_FALSE(desk->Filled);
}

}  // namespace
}  // namespace game::testing
