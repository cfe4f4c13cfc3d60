/*
 * Drives a hired employee through earning, asking, being refused, raging, being fired and going on
 * holiday, and checks the effects on money, mood, desk and bubble. Apart from the pure draw
 * checks, a test builds its own GameFixture, hires, adjusts tuning or mood, triggers one event
 * directly and then steps frames. Tuning is changed before the event that reads it. Chance is
 * steered through the world's random generator: a copy looks ahead without disturbing it, and the
 * real one is advanced until the wanted outcome is next.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/anim/Renderer.h"

#include "GameFixture.h"
#include "game/employees/EmployeeMovementController.h"
#include "game/office/OfficeDesk.h"
#include "game/office/SetAnimationDesk.h"

namespace game::testing {
namespace {

// Keeps the behaviour in its first state: no procrastination, no request.
void HoldTimers(EmployeeStateController& mood) {
    // Both thresholds lie far beyond the time a test's frames can gather, so neither is reached
    // and the employee stays at work.
    mood.SetNextProcrastinationTime(1e9f);
    mood.SetNextRequestTime(1e9f);
}

// The timer must pass one second, not just reach it: four frames of 0.25 make exactly 1.0 and pay
// nothing, the fifth makes 1.25 and pays. It then restarts from zero; carrying the spare 0.25 over
// would bring the second payment on frame 9 instead of 10.
TEST(EmployeeControllerTest, EarnsOnEveryFifthFrameAtAQuarterSecond) {
    GameFixture game;
    EmployeeController* e = game.Hire();
    ASSERT_NE(e, nullptr);
    HoldTimers(*e->EmployeeStateController());
    game.world().clock().SetFixedStep(0.25);
    std::vector<int> earningFrames;
    for (int frame = 1; frame <= 20; ++frame) {
        const int before = game.money().CurrentMoney();
        game.Frames();
        if (game.money().CurrentMoney() != before) {
            EXPECT_EQ(game.money().CurrentMoney() - before, 5);
            earningFrames.push_back(frame);
        }
    }
    EXPECT_EQ(earningFrames, (std::vector<int>{5, 10, 15, 20}));
}

// Both comparisons are strict. A pay raise needs r below the probability, so 0.75 against 0.75 is
// a holiday and a probability of 0 gives no raise even for r = 0. Smashing needs r above 0.6, so
// 0.6 itself means the window.
TEST(EmployeeControllerTest, RequestAndRageDrawsAtTheirBoundaries) {
    using RT = EmployeeController::RequestType;
    struct Case {
        float r, probability;
        RT expected;
    };
    for (const Case& c : {Case{0.75f, 0.75f, RT::Holidays}, Case{0.7499f, 0.75f, RT::PayRaise},
                          Case{0.0f, 0.0f, RT::Holidays}, Case{1.0f, 1.0f, RT::Holidays},
                          Case{0.0f, 0.01f, RT::PayRaise}}) {
        EXPECT_EQ(EmployeeController::RequestTypeFor(c.r, c.probability), c.expected)
            << c.r << " vs " << c.probability;
    }
    for (auto [r, smashes] :
         {std::pair{0.6f, false}, {0.6000001f, true}, {0.0f, false}, {1.0f, true}}) {
        EXPECT_EQ(EmployeeController::SmashesComputer(r), smashes) << r;
    }
}

// MaxPayRaise is exclusive: a range of 10 to 13 yields 10, 11 and 12. With three equally likely
// amounts, 300 draws leave practically no chance of missing one.
TEST(EmployeeControllerTest, PayRaisesNeverAskForTheBound) {
    GameFixture game;
    game.content->tuning.Employee.payRaiseProbability = 1.0f;
    game.content->tuning.Employee.MinPayRaise = 10;
    game.content->tuning.Employee.MaxPayRaise = 13;
    EmployeeController* e = game.Hire();
    ASSERT_NE(e, nullptr);
    std::set<int> seen;
    for (int i = 0; i < 300; ++i) {
        e->SetNextRequest();
        EXPECT_EQ(e->NextRequest, EmployeeController::RequestType::PayRaise);
        seen.insert(e->RequestValue);
    }
    EXPECT_EQ(seen, (std::set<int>{10, 11, 12}));
    // With probability 0 no draw can fall below it, so the request must be a holiday, whose value
    // is the tuned length and not a random amount.
    game.content->tuning.Employee.payRaiseProbability = 0.0f;
    e->SetNextRequest();
    EXPECT_EQ(e->NextRequest, EmployeeController::RequestType::Holidays);
    EXPECT_EQ(e->RequestValue, game.content->tuning.Employee.HolidayTime);
}

TEST(EmployeeControllerTest, AnsweredRequestsMoveHappiness) {
    GameFixture game;
    EmployeeController* e = game.Hire();
    ASSERT_NE(e, nullptr);
    EmployeeStateController& mood = *e->EmployeeStateController();
    e->NextRequest = EmployeeController::RequestType::PayRaise;
    struct Case {
        float before;
        bool accepted;
        float after;
    };
    // Accepting adds 0.5 and stops at 1, so 0.9 ends at 1.0 and not 1.4, while -0.5 ends at 0.
    // Refusing takes 0.4, so 0.3 ends at -0.1.
    for (const Case& c : {Case{0.9f, true, 1.0f}, Case{-0.5f, true, 0.0f}, Case{0.3f, false, -0.1f},
                          Case{-0.1f, false, -0.5f}}) {
        mood.SetHappiness(c.before);
        e->NextRequest = EmployeeController::RequestType::PayRaise;
        e->OnRequestAnswered(c.accepted);
        EXPECT_NEAR(mood.Happiness(), c.after, 1e-6f) << c.before << " " << c.accepted;
        // A refusal has to leave the employee forced to work; an acceptance is not checked for it.
        EXPECT_TRUE(mood.ForceWork() || c.accepted);
    }
}

TEST(EmployeeControllerTest, AcceptedPayRaiseIsChargedEvenIntoDebt) {
    GameFixture game;
    EmployeeController* e = game.Hire();
    ASSERT_NE(e, nullptr);
    int paid = 0;
    game.roster().OnPayMoney.Add([&] { ++paid; });
    // Leaves exactly 10, so a raise of 15 cannot be covered and the balance must go to -5.
    game.money().RemoveMoney(game.money().CurrentMoney() - 10);
    e->NextRequest = EmployeeController::RequestType::PayRaise;
    e->RequestValue = 15;
    e->OnRequestAnswered(true);
    EXPECT_EQ(game.money().CurrentMoney(), -5);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(e->EmployeeUIController()->payRaiseFeedback->text(), "-15 $");
}

TEST(EmployeeControllerTest, ASecondReleaseDrawsNothingAndChangesNothing) {
    GameFixture game;
    EmployeeController* e = game.Hire();
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(game.SeatAtDesk(*e));
    e->ReleaseEmployee();
    const int money = game.money().CurrentMoney();
    // A copy of the generator taken before the second release. If that call drew even one number,
    // the next values of the two would differ.
    engine::Random before = game.world().random();
    e->ReleaseEmployee();
    EXPECT_EQ(game.world().random().NextU32(), before.NextU32());
    EXPECT_EQ(game.money().CurrentMoney(), money);
}

TEST(EmployeeControllerTest, WindowJumpChargesOnceAndShowsTheLossInRed) {
    GameFixture game;
    EmployeeController* e = game.Hire();
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(game.SeatAtDesk(*e));
    // Find a seed position where the rage goes out of the window.
    engine::Random probe = game.world().random();
    // The probe is a copy, so testing its value costs the world nothing. The world's generator
    // moves on one draw at a time until the value that ReleaseEmployee will meet is 0.6 or less.
    while (EmployeeController::SmashesComputer(probe.Value())) {
        (void)game.world().random().Value();
        probe = game.world().random();
    }
    // Read after hiring and seating, which can change the balance themselves, so the difference is
    // the jump's charge alone.
    const int money = game.money().CurrentMoney();
    e->ReleaseEmployee();
    EXPECT_EQ(game.money().CurrentMoney(), money - 10);
    EmployeeUIController& bubble = *e->EmployeeUIController();
    EXPECT_EQ(bubble.moneyBalanceChangeText->text(), "-10 $");
    EXPECT_EQ(bubble.moneyBalanceChangeText->color(), bubble.redColor);
    EXPECT_FALSE(e->EmployeeMovementController()->personalOfficeDesk()->Filled);
    EXPECT_NE(e->EmployeeMovementController()->windowPoint(), nullptr);
    // Answers no longer reach a raging employee.
    const float happiness = e->EmployeeStateController()->Happiness();
    bubble.AcceptRequest();
    EXPECT_EQ(e->EmployeeStateController()->Happiness(), happiness);
}

// Smashing costs MoneyLostRage on every money tick, on the timer the earning
// used: at a quarter-second step the first charge comes once more than a
// second has gathered since the last earning, then on every 5th frame.
TEST(EmployeeControllerTest, SmashingCostsItsRateOnTheEarningTimer) {
    GameFixture game;
    game.content->tuning.Employee.MoneyLostRage = 7;  // unlike MoneyGenerated's 5
    EmployeeController* e = game.Hire();
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(game.SeatAtDesk(*e));
    EmployeeStateController& mood = *e->EmployeeStateController();
    HoldTimers(mood);
    game.world().clock().SetFixedStep(0.25);
    int money = game.money().CurrentMoney();
    // Stops on the frame of a payment, when the earning timer has just restarted, which gives the
    // frame count below a known start.
    ASSERT_TRUE(game.Until([&] { return game.money().CurrentMoney() != money; }, 5.0));
    game.Frames(3);  // 0.75 s towards the next tick

    mood.UpdateState(game.graph->FindState("Leaving"));
    engine::Random probe = game.world().random();
    // The opposite search to the window jump's: skip draws until the next one is above 0.6.
    while (!EmployeeController::SmashesComputer(probe.Value())) {
        (void)game.world().random().Value();
        probe = game.world().random();
    }
    e->ReleaseEmployee();
    ASSERT_TRUE(e->raging());

    std::vector<int> chargedFrames;
    // Read again after the release, so that only charges made on later frames are counted.
    money = game.money().CurrentMoney();
    for (int frame = 1; frame <= 20; ++frame) {
        game.Frames();
        if (game.money().CurrentMoney() == money) continue;
        EXPECT_EQ(game.money().CurrentMoney() - money, -7) << "frame " << frame;
        money = game.money().CurrentMoney();
        chargedFrames.push_back(frame);
    }
    // The 0.75 s already gathered carries into the rage: frame 1 reaches 1.0, which is not enough,
    // and frame 2 reaches 1.25 and charges. Then come the usual five-frame gaps. A timer reset by
    // the rage would charge first on frame 5.
    EXPECT_EQ(chargedFrames, (std::vector<int>{2, 7, 12, 17}));
    const EmployeeUIController& bubble = *e->EmployeeUIController();
    EXPECT_EQ(bubble.moneyBalanceChangeText->text(), "-7 $");
    EXPECT_EQ(bubble.moneyBalanceChangeText->color(), bubble.redColor);
    EXPECT_EQ(bubble.activeObject(), bubble.fire.get());
}

TEST(EmployeeControllerTest, FiringFreesTheDeskAtOnceAndTheEmployeeLeavesByTheDoor) {
    GameFixture game;
    EmployeeController* e = game.Hire();
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(game.SeatAtDesk(*e));
    OfficeDesk* desk = e->EmployeeMovementController()->personalOfficeDesk();
    // These references turn null once their object is destroyed, so the test can watch for that
    // without touching a dead pointer.
    engine::Ref<EmployeeController> ref(e);
    engine::Ref<engine::GameObject> bubble(&e->EmployeeUIController()->gameObject());
    int doors = 0;
    game.roster().OnDoorFired.Add([&] { ++doors; });
    e->EmployeeUIController()->Fire();
    EXPECT_TRUE(game.roster().EmployeeList().empty());
    EXPECT_FALSE(desk->Filled);
    // The desk is on offer again while its former owner is still in the office.
    EXPECT_EQ(game.office().GetEmptyDesk(), desk);
    game.Frames();
    EXPECT_EQ(bubble.get(), nullptr);
    // The bubble goes within a frame, but the employee has to outlive it to walk out; its end is
    // awaited next.
    ASSERT_NE(ref.get(), nullptr);
    EXPECT_TRUE(game.Until([&] { return ref.get() == nullptr; }));
    EXPECT_EQ(doors, 1);
}

TEST(EmployeeControllerTest, HolidaysReturnDuringTheLastDayTickWithTheSignShownThroughout) {
    GameFixture game(4, 5);
    game.content->tuning.Employee.HolidayTime = 3;
    EmployeeController* e = game.Hire();
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(game.SeatAtDesk(*e));
    SetAnimationDesk* sign = e->EmployeeMovementController()->personalOfficeDesk()->HolidayDesk();
    ASSERT_NE(sign, nullptr);
    engine::GameObject* cartel = sign->holidayCartel.get();
    ASSERT_NE(cartel, nullptr);
    auto* renderer = e->gameObject().GetComponentInChildren<engine::Renderer>(true);

    e->NextRequest = EmployeeController::RequestType::Holidays;
    e->RequestValue = 3;
    e->OnRequestAnswered(true);
    EXPECT_EQ(e->holidayEnd, 3);
    EXPECT_TRUE(cartel->activeSelf());

    int ticks = 0;
    bool backAtTick = false;
    // Looks at holidayEnd inside the day event itself, so a return made only on a later frame
    // would be missed and backAtTick would stay false.
    game.time().OnDayPassed.Add([&] {
        ++ticks;
        if (e->holidayEnd == 0 && ticks <= 3 && !backAtTick) {
            backAtTick = true;
            EXPECT_EQ(ticks, 3);
        }
    });
    ASSERT_TRUE(game.Until([&] { return !renderer->enabled(); }, 30.0)) << "hidden at the door";
    // Checks before each step, so the sign must stay up through ticks 0, 1 and 2 and may go down
    // only with the third.
    while (ticks < 3) {
        EXPECT_TRUE(cartel->activeSelf()) << "tick " << ticks;
        EXPECT_NE(e->holidayEnd, 0);
        game.Frames();
    }
    EXPECT_TRUE(backAtTick);
    EXPECT_FALSE(cartel->activeSelf());
    // Back, visible, and walking to the desk whatever the update order.
    game.Frames(3);
    EXPECT_TRUE(renderer->enabled());
    EXPECT_TRUE(e->EmployeeMovementController()->HeadedToDesk());
    EXPECT_TRUE(game.SeatAtDesk(*e));
    EXPECT_TRUE(renderer->enabled());
}

}  // namespace
}  // namespace game::testing
