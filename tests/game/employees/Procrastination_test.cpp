// The procrastination prompt in the game's own graph: the force-work button,
// what a tap and a prompt left to run out cost, and the way from there back
// to work or, with no happiness left, through sulking to the rage.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "engine/ui/Button.h"
#include "game/employees/State.h"

namespace game::testing {
namespace {

constexpr float kDenied = 0.4f;  // requestDeniedHappiness of the shipped tuning

class ProcrastinationTest : public ::testing::Test {
protected:
    // A seated employee sent procrastinating, its prompt shown and its request
    // time far off.
    EmployeeController& Procrastinator(float happiness) {
        EmployeeController* e = game.Hire(happiness);
        EXPECT_NE(e, nullptr);
        EXPECT_TRUE(game.SeatAtDesk(*e));
        mood(*e).UpdateState(state("Procrastinating"));
        mood(*e).SetNextRequestTime(1e9f);
        game.Frames();
        EXPECT_EQ(e->EmployeeUIController()->activeObject(),
                  e->EmployeeUIController()->forceWork.get());
        return *e;
    }

    const State* state(std::string_view name) {
        const State* s = game.graph->FindState(name);
        EXPECT_NE(s, nullptr) << name;
        return s;
    }
    static EmployeeStateController& mood(EmployeeController& e) {
        return *e.EmployeeStateController();
    }
    // The prompt runs out: the request time comes in the next frame.
    static void RunOut(EmployeeController& e) {
        mood(e).SetNextRequestTime(mood(e).LastActionTime() + 0.01f);
    }
    // The force-work button, pressed as the input router presses it.
    static void Tap(EmployeeController& e) {
        engine::Transform* t = e.EmployeeUIController()->transform().Find("Body/ForceWork/Button");
        ASSERT_NE(t, nullptr);
        ASSERT_TRUE(t->gameObject().activeInHierarchy());
        t->gameObject().GetComponent<engine::Button>()->onClick().Raise();
    }

    GameFixture game;
};

struct PromptCase {
    const char* name;
    bool tapped;  // else left to run out
    float happiness;
    float after;  // happiness once the state has moved on
    const char* next;
};

class PromptTest : public ProcrastinationTest, public ::testing::WithParamInterface<PromptCase> {};

// A tap and a prompt that runs out cost the same refusal, once, at the next
// evaluation; with nothing left the second decision charges it again.
TEST_P(PromptTest, EndsWithOneRefusalAndMovesOn) {
    const PromptCase& c = GetParam();
    EmployeeController& e = Procrastinator(c.happiness);
    int backToWork = 0;
    game.roster().OnBackToWork.Add([&] { ++backToWork; });

    if (c.tapped) {
        Tap(e);
        // The tap itself hides the prompt and costs nothing yet.
        EXPECT_EQ(backToWork, 1);
        EXPECT_TRUE(mood(e).ForceWork());
        EXPECT_EQ(e.EmployeeUIController()->activeObject(), nullptr);
        EXPECT_FALSE(e.EmployeeUIController()->forceWork->activeSelf());
        EXPECT_FLOAT_EQ(mood(e).Happiness(), c.happiness);
    } else {
        RunOut(e);
    }
    game.Frames();

    EXPECT_EQ(mood(e).currentState(), state(c.next));
    EXPECT_NEAR(mood(e).Happiness(), c.after, 1e-6f);
    EXPECT_EQ(backToWork, c.tapped ? 1 : 0);
    // The refusal closed the prompt, and the next state shows none.
    EXPECT_EQ(e.EmployeeUIController()->activeObject(), nullptr);
    // Either way the employee heads back to its desk.
    game.Frames();
    EXPECT_TRUE(e.EmployeeMovementController()->HeadedToDesk());
    EXPECT_NEAR(mood(e).Happiness(), c.after, 1e-6f) << "charged once only";
}

INSTANTIATE_TEST_SUITE_P(
    Prompts, PromptTest,
    ::testing::Values(PromptCase{"Tapped", true, 0.9f, 0.9f - kDenied, "Working"},
                      PromptCase{"RunOut", false, 0.9f, 0.9f - kDenied, "Working"},
                      PromptCase{"TappedWithLittleLeft", true, 0.3f, 0.3f - 2 * kDenied, "Sulking"},
                      PromptCase{"RunOutWithLittleLeft", false, 0.3f, 0.3f - 2 * kDenied,
                                 "Sulking"}),
    [](const auto& info) { return std::string(info.param.name); });

// Sulking, the employee goes back to its desk and works; when its request
// time comes it is refused once more and rages.
TEST_F(ProcrastinationTest, SulkingEndsInTheRageWhenItsTimeRunsOut) {
    EmployeeController& e = Procrastinator(0.3f);
    RunOut(e);
    game.Frames();
    ASSERT_EQ(mood(e).currentState(), state("Sulking"));
    mood(e).SetNextRequestTime(3.0f);
    const int before = game.money().CurrentMoney();

    ASSERT_TRUE(game.Until([&] { return mood(e).currentState() != state("Sulking"); }, 10.0));
    EXPECT_EQ(mood(e).currentState(), state("Leaving"));
    EXPECT_NEAR(mood(e).Happiness(), 0.3f - 3 * kDenied, 1e-6f);
    EXPECT_GT(game.money().CurrentMoney(), before) << "a sulker still earns";
    EXPECT_TRUE(e.EmployeeMovementController()->HeadedToDesk());
    game.Frames();
    EXPECT_TRUE(e.releasing());
}

// Past its request time a sulker's prompt stays refused until the state
// changes: each frame costs the refusal again, down to the rage.
TEST_F(ProcrastinationTest, SulkingPastItsTimeIsRefusedEveryFrame) {
    EmployeeController& e = Procrastinator(0.9f);
    mood(e).UpdateState(state("Sulking"));
    mood(e).SetHappiness(1.0f);
    RunOut(e);
    std::vector<float> seen;
    for (int frame = 0; frame < 3; ++frame) {
        game.Frames();
        seen.push_back(mood(e).Happiness());
    }
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NEAR(seen[0], 1.0f - kDenied, 1e-6f);
    EXPECT_NEAR(seen[1], 1.0f - 2 * kDenied, 1e-6f);
    EXPECT_NEAR(seen[2], 1.0f - 3 * kDenied, 1e-6f);
    EXPECT_EQ(mood(e).currentState(), state("Leaving"));
}

}  // namespace
}  // namespace game::testing
