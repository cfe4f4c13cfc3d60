#include <gtest/gtest.h>

#include "GameFixture.h"
#include "engine/ui/Button.h"

namespace game::testing {
namespace {

// Clicks a bubble's button the way the input router does.
bool Click(EmployeeUIController& bubble, const char* path) {
    engine::Transform* t = bubble.transform().Find(std::string("Body/") + path);
    if (!t || !t->gameObject().activeInHierarchy()) return false;
    t->gameObject().GetComponent<engine::Button>()->onClick().Raise();
    return true;
}

// A headless game with a scripted player: hires, answers requests of both
// kinds, forces a procrastinator back, fires a smasher and sees a window jump.
TEST(ScenarioTest, AWholeGameWithEveryKindOfEmployeeLife) {
    GameFixture game(6, 10, 2024);
    game.money().AddMoney(100000);  // the test is about the staff, not the books
    game.content->tuning.Employee.HolidayTime = 1;
    int yay = 0, cry = 0, back = 0, fired = 0, screams = 0, planes = 0, pays = 0, smash = 0;
    EmployeeManager& r = game.roster();
    r.OnAnswerYay.Add([&] { ++yay; });
    r.OnAnswerCry.Add([&] { ++cry; });
    r.OnBackToWork.Add([&] { ++back; });
    r.OnFired.Add([&] { ++fired; });
    r.OnRageWindow.Add([&] { ++screams; });
    r.OnPlane.Add([&] { ++planes; });
    r.OnPayMoney.Add([&] { ++pays; });
    r.OnRageDestroy.Add([&] { ++smash; });
    for (int i = 0; i < 6; ++i) ASSERT_NE(game.Hire(0.9f, 1), nullptr);

    int decisions = 0;
    const bool done = game.Until(
        [&] {
            for (const auto& ref : r.EmployeeList()) {
                EmployeeController* e = ref.get();
                if (!e || !e->EmployeeUIController()) continue;
                EmployeeUIController& b = *e->EmployeeUIController();
                if (b.activeObject() == b.fire.get()) {
                    Click(b, "Fire/Button");
                    break;  // the roster list changed
                }
                if (b.activeObject() == b.forceWork.get()) Click(b, "ForceWork/Button");
                if (b.activeObject() == b.holidays.get()) Click(b, "AnswerRequest/Accept");
                if (b.activeObject() == b.payRaise.get()) {
                    // Alternate: accept, decline, accept, ...
                    Click(b, ++decisions % 2 ? "AnswerRequest/Accept" : "AnswerRequest/Decline");
                }
            }
            return yay > 0 && cry > 0 && back > 0 && fired > 0 && screams > 0 && planes >= 2 &&
                   pays > 0;
        },
        3000.0);
    EXPECT_TRUE(done) << "yay " << yay << " cry " << cry << " back " << back << " fired " << fired
                      << " screams " << screams << " planes " << planes << " pays " << pays;
    EXPECT_GT(smash, 0);
    // Every employee still listed is alive and owns a filled desk, except one
    // on its way out of a window, whose desk was freed as it set off.
    for (const auto& ref : r.EmployeeList()) {
        ASSERT_NE(ref.get(), nullptr);
        EXPECT_TRUE(ref->EmployeeMovementController()->personalOfficeDesk()->Filled ||
                    ref->EmployeeMovementController()->windowPoint());
    }
}

}  // namespace
}  // namespace game::testing
