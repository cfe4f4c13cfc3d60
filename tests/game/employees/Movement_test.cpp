#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "GameFixture.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "game/employees/EmployeeParticlesController.h"
#include "game/employees/NavMeshController.h"
#include "game/office/IdlePoint.h"
#include "game/office/WindowPoint.h"

namespace game::testing {
namespace {

TEST(MovementTest, IdleDrawAndArrivalTestAtTheirBoundaries) {
    for (auto [r, variant] :
         {std::pair{0.0f, 3}, {0.2f, 1}, {0.35f, 3}, {0.5f, 2}, {0.75f, 3}, {1.0f, 3}}) {
        EXPECT_EQ(EmployeeMovementController::IdleVariant(r), variant) << r;
    }
    struct Case {
        bool target, pending;
        float remaining;
        bool arrived;
    };
    for (const Case& c : {Case{true, false, 0.1f, false}, Case{true, false, 0.0999f, true},
                          Case{true, true, 0.0f, false}, Case{false, false, 0.0f, false}}) {
        EXPECT_EQ(NavMeshController::Arrived(c.target, c.pending, c.remaining), c.arrived)
            << c.remaining;
    }
}

// On its way an employee turns towards its goal about the vertical axis only
// (a goal up a step does not tilt it), by frame time x 10 of the turn a frame.
TEST(MovementTest, TurnsAboutTheVerticalAxisByTenTimesTheFrameTime) {
    for (float dt : {1.0f / 60.0f, 0.05f, 0.1f, 0.25f}) {
        SCOPED_TRACE(dt);
        engine::Runtime runtime(1);
        engine::World& w = runtime.world();
        w.clock().SetFixedStep(dt);
        engine::GameObject& goal = w.CreateGameObject("Goal");
        goal.transform().SetPosition({3.0f, 2.0f, 3.0f});  // ahead, to the right and above
        engine::GameObject& walker = w.CreateGameObject("Walker");
        // No agent: nothing arrives, so only the turning acts.
        auto& nav = walker.AddComponent<NavMeshController>();
        runtime.RunFrame();
        nav.NavigateTo(&goal.transform(), 1.0f, {});
        runtime.RunFrame();

        // Turning about one axis, the spherical step is that share of the angle.
        const glm::quat got = walker.transform().rotation();
        const float yaw = glm::degrees(2.0f * std::atan2(got.y, got.w));
        EXPECT_NEAR(yaw, 45.0f * std::min(1.0f, dt * 10.0f), 0.01f);
        EXPECT_NEAR(got.x, 0.0f, 1e-6f);
        EXPECT_NEAR(got.z, 0.0f, 1e-6f);
    }
}

TEST(MovementTest, GuardsKeepEveryFrameCommandsIdempotent) {
    GameFixture game;
    EmployeeController* e = game.Hire();
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(game.SeatAtDesk(*e));
    EmployeeMovementController& m = *e->EmployeeMovementController();
    OfficeDesk* desk = m.personalOfficeDesk();

    m.MoveToProcrastinationTarget();
    engine::Transform* idle = m.Target();
    ASSERT_NE(idle, nullptr);
    EXPECT_NE(idle->gameObject().GetComponent<IdlePoint>(), nullptr);
    engine::Random before = game.world().random();
    m.MoveToProcrastinationTarget();  // one idle spot per procrastination
    m.GoToWindow();                   // not headed to the desk: nothing
    m.GoToDestroy();
    EXPECT_EQ(m.Target(), idle);
    EXPECT_TRUE(desk->Filled);
    EXPECT_EQ(game.world().random().NextU32(), before.NextU32());

    m.MoveToDesk();
    EXPECT_TRUE(m.HeadedToDesk());
    int opened = 0;
    game.roster().OnEmployeeWindow.Add([&](WindowPoint&) { ++opened; });
    m.GoToWindow();
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(desk->Filled);  // at once
    ASSERT_NE(m.Target(), nullptr);
    EXPECT_NE(m.Target()->gameObject().GetComponent<IdlePoint>(), nullptr);
    EXPECT_EQ(e->gameObject().GetComponent<NavMeshController>()->target(),
              &m.windowPoint()->transform());
}

TEST(MovementTest, RepeatedArrivalsLeaveAnimationAndParticlesRunning) {
    GameFixture game;
    EmployeeController* e = game.Hire();
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(game.SeatAtDesk(*e));
    auto* animator = e->gameObject().GetComponent<engine::Animator>();
    game.Frames(2);
    ASSERT_TRUE(animator->IsInState("Working"));
    const float t0 = animator->normalizedTime();
    game.Frames(30);
    EXPECT_TRUE(animator->IsInState("Working"));
    EXPECT_GT(animator->normalizedTime(), t0);  // not restarted

    // Smashing: the walk to the desk, then Destroy with the computer particles.
    EmployeeMovementController& m = *e->EmployeeMovementController();
    e->holidayEnd = 1;  // frozen, as in the leave state: nothing sends it back to work
    m.GoToDestroy();
    game.Frames(5);
    ASSERT_TRUE(animator->IsInState("Destroy"));
    engine::ParticleSystem* p =
        e->gameObject().GetComponent<EmployeeParticlesController>()->destroyComputerParticles.get();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->isPlaying());
    const float pt = p->time();
    const float at = animator->normalizedTime();
    game.Frames(10);
    EXPECT_GT(p->time(), pt);
    EXPECT_GT(animator->normalizedTime(), at);
}

TEST(MovementTest, ARageOutOfAWindowInAnOfficeWithoutOneLeavesByTheDoor) {
    GameFixture game(2);
    ASSERT_TRUE(game.office().WindowList().empty());
    EmployeeController* e = game.Hire();
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(game.SeatAtDesk(*e));
    engine::Ref<EmployeeController> ref(e);
    OfficeDesk* desk = e->EmployeeMovementController()->personalOfficeDesk();
    e->holidayEnd = 1;
    e->EmployeeMovementController()->GoToWindow();
    EXPECT_FALSE(desk->Filled);
    EXPECT_EQ(e->EmployeeMovementController()->Target(), game.office().DoorPoint());
    EXPECT_TRUE(game.Until([&] { return ref.get() == nullptr; }, 30.0));
    EXPECT_TRUE(game.roster().EmployeeList().empty());
    // The game-over call in the same office does not hang either.
    ASSERT_NE(game.Hire(), nullptr);
    game.Frames(2);  // on its way to the desk
    GameMetaManager::OnLoseGame.Raise();
    EXPECT_TRUE(game.Until([&] { return game.roster().EmployeeList().empty(); }, 30.0));
}

// The office's money paces what the staff do at their desks and idle spots,
// but never their steps nor their jump, whose events are the game's.
TEST(MovementTest, ThePaceFollowsTheMoneyButLeavesTheWalkAndTheJump) {
    GameFixture game;
    EmployeeController* e = game.Hire();
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(game.SeatAtDesk(*e));
    auto* animator = e->gameObject().GetComponent<engine::Animator>();
    game.Frames(2);
    ASSERT_TRUE(animator->IsInState("Working"));
    MoneyManager& money = game.money();
    const int target = game.office().GetExpandTarget();
    ASSERT_GT(target, 0);
    const struct {
        int money;
        float speed;
    } cases[] = {{-500, 2.5f}, {0, 2.5f}, {target / 2, 1.5f}, {target, 0.5f}, {2 * target, 0.5f}};
    for (const auto& c : cases) {
        money.AddMoney(c.money - money.CurrentMoney());
        game.Frames(1);
        EXPECT_FLOAT_EQ(animator->speed(), c.speed) << c.money;
        const float before = animator->normalizedTime();
        game.Frames(1);
        // A one-second clip: its time moves by the frame times the pace.
        EXPECT_NEAR(animator->normalizedTime() - before, c.speed / 60.0f, 1e-4f) << c.money;
    }

    // Broke, so as fast as it goes: the jump still takes its own length.
    money.AddMoney(-money.CurrentMoney());
    engine::Ref<EmployeeController> ref(e);
    e->holidayEnd = 1;  // frozen, as in the leave state
    e->EmployeeMovementController()->GoToWindow();
    ASSERT_TRUE(game.Until([&] { return animator->IsInState("Walking"); }, 5.0));
    const float step = animator->normalizedTime();
    game.Frames(1);
    EXPECT_NEAR(animator->normalizedTime() - step, 1.0f / 60.0f / 0.8f, 1e-4f);
    ASSERT_TRUE(game.Until([&] { return animator->IsInState("Jump"); }, 30.0));
    const double jumped = game.world().clock().time();
    ASSERT_TRUE(game.Until([&] { return !ref.get(); }, 5.0));
    EXPECT_NEAR(game.world().clock().time() - jumped, EmployeeTemplates::kJumpSeconds, 1.5 / 60.0);
}

}  // namespace
}  // namespace game::testing
