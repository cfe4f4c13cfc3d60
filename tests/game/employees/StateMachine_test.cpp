/*
 * Checks how one employee's mood walks a state graph: actions run, transitions are asked in order,
 * and a switch to another state resets the action clock and draws new thresholds. A test adds its
 * decisions, actions and transitions to the graph, calls Spawn, sets the mood's values and then
 * runs UpdateState. Draws are checked by replaying them on a copy of the world's random source,
 * taken just before the update. The last test calls the decisions directly, without transitions.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/app/Runtime.h"
#include "engine/core/ScopedLogCapture.h"
#include "game/employees/Action.h"
#include "game/employees/Decision.h"
#include "game/employees/EmployeeController.h"
#include "game/employees/EmployeeStateController.h"
#include "game/employees/LeaveDecision.h"
#include "game/employees/ProcrastinateDecision.h"
#include "game/employees/RequestDecision.h"
#include "game/employees/StateGraph.h"
#include "game/employees/WorkAgainDecision.h"

namespace game {
namespace {

class Always final : public Decision {
public:
    explicit Always(bool value) : value_(value) {}
    bool Decide(EmployeeController&) const override { return value_; }

private:
    bool value_;
};

class CountAction final : public Action {
public:
    explicit CountAction(int& n) : n_(n) {}
    // Allowed in a const method because constness does not reach through the reference. The
    // counter belongs to the test body, so the action must not run after that body ends.
    void Act(EmployeeController&) const override { ++n_; }

private:
    int& n_;
};

// One employee object with only its mood and controller, on a graph built here.
class StateMachineTest : public ::testing::Test {
protected:
    // Leaves the three states without actions or transitions. The pointers are kept across later
    // AddState calls, so the graph must not move states it has already handed out.
    void SetUp() override {
        start = &graph->AddState("Start");
        a = &graph->AddState("A");
        b = &graph->AddState("B");
        graph->SetInitialState(*start);
    }

    void Spawn() {
        engine::World& w = runtime.world();
        engine::GameObject& go = w.CreateGameObject("Employee");
        // Graph, stats and controller are all in place before EndConstruction closes the bracket.
        w.BeginConstruction();
        auto& m = go.AddComponent<EmployeeStateController>();
        m.SetGraph(graph);
        m.SetEmployeeAIStats(&ai);
        controller = &go.AddComponent<EmployeeController>();
        w.EndConstruction();
        mood = &m;
    }

    // The thresholds a reset draws after `skip` other draws from `r`.
    std::pair<float, float> NextReset(engine::Random& r) {
        // The procrastination time is drawn before the request time; swapped, each range would get
        // the other's draw. The source is taken by reference, so each call moves it on by one
        // reset.
        const float p = r.Range(ai.minProcrastinateTime, ai.maxProcrastinateTime);
        const float q = r.Range(ai.minRequestTime, ai.maxRequestTime);
        return {p, q};
    }

    // Declared before the runtime, so it is built first, destroyed last and spans the runtime's
    // whole life.
    engine::ScopedLogCapture log;
    engine::Runtime runtime{11};
    EmployeeAIStats ai{};
    // Owns the states, decisions and actions; the raw pointers the tests hold point into it.
    std::shared_ptr<StateGraph> graph = std::make_shared<StateGraph>();
    State* start = nullptr;
    State* a = nullptr;
    State* b = nullptr;
    EmployeeStateController* mood = nullptr;
    EmployeeController* controller = nullptr;
};

TEST_F(StateMachineTest, TwoTrueTransitionsEndInTheSecondWithTwoResets) {
    const Decision* yes = graph->AddDecision(std::make_unique<Always>(true));
    // A transition is a decision, the state for true and the state for false, where null means
    // stay. Both are asked in one update: start goes to a, then on to b.
    start->transitions = {{yes, a, nullptr}, {yes, b, nullptr}};
    Spawn();
    mood->SetLastActionTime(2.0f);
    engine::Random expected = runtime.world().random();
    // Skips the draws of the reset on entering a; the thresholds left standing come from the
    // second reset, on entering b.
    NextReset(expected);
    const auto [p, q] = NextReset(expected);

    mood->UpdateState(*controller);

    EXPECT_EQ(mood->currentState(), b);
    EXPECT_EQ(mood->LastActionTime(), 0.0f);
    EXPECT_EQ(mood->NextProcrastinationTime(), p);
    EXPECT_EQ(mood->NextRequestTime(), q);
}

TEST_F(StateMachineTest, TransitionsToTheCurrentStateResetNothing) {
    const Decision* yes = graph->AddDecision(std::make_unique<Always>(true));
    const Decision* no = graph->AddDecision(std::make_unique<Always>(false));
    // True to itself, and false to itself through falseState.
    start->transitions = {{yes, start, nullptr}, {no, a, start}};
    Spawn();
    // A reset would put the clock back to 0 and draw a new threshold, so 2.5 and an unchanged p
    // show that none happened.
    mood->SetLastActionTime(2.5f);
    mood->SetForceWork(true);
    const float p = mood->NextProcrastinationTime();

    mood->UpdateState(*controller);

    EXPECT_EQ(mood->currentState(), start);
    EXPECT_EQ(mood->LastActionTime(), 2.5f);
    EXPECT_TRUE(mood->ForceWork());
    EXPECT_EQ(mood->NextProcrastinationTime(), p);
}

TEST_F(StateMachineTest, ActionsRunFirstAndTheNewStateOnlyNextFrame) {
    int startRuns = 0;
    int aRuns = 0;
    start->actions = {graph->AddAction(std::make_unique<CountAction>(startRuns))};
    a->actions = {graph->AddAction(std::make_unique<CountAction>(aRuns))};
    start->transitions = {{graph->AddDecision(std::make_unique<Always>(true)), a, nullptr}};
    Spawn();

    mood->UpdateState(*controller);
    EXPECT_EQ(startRuns, 1);
    EXPECT_EQ(aRuns, 0);
    // The first update ran start's action and only then switched; a has no transitions, so this
    // one runs a's action and stays there.
    mood->UpdateState(*controller);
    EXPECT_EQ(startRuns, 1);
    EXPECT_EQ(aRuns, 1);
}

TEST_F(StateMachineTest, DecisionsAfterASwitchAreStillAskedWithTheirSideEffects) {
    // Request first: it switches (resetting the clock); the procrastination roll
    // is still drawn, sees the fresh clock and says no.
    const Decision* request = graph->AddDecision(std::make_unique<RequestDecision>());
    const Decision* procrastinate = graph->AddDecision(std::make_unique<ProcrastinateDecision>());
    start->transitions = {{request, a, nullptr}, {procrastinate, b, nullptr}};
    Spawn();
    mood->SetLastActionTime(100.0f);
    engine::Random expected = runtime.world().random();
    // The reset's two draws come before the roll because the request switches first.
    const auto [p, q] = NextReset(expected);
    (void)expected.Value();  // the roll

    mood->UpdateState(*controller);

    EXPECT_EQ(mood->currentState(), a);
    EXPECT_EQ(mood->NextProcrastinationTime(), p);
    EXPECT_EQ(mood->NextRequestTime(), q);
    // Equal next outputs show that the update drew exactly three times: two thresholds and one
    // roll. A skipped or extra draw would put the sources out of step.
    EXPECT_EQ(runtime.world().random().NextU32(), expected.NextU32());
}

TEST_F(StateMachineTest, AProcrastinationTimeResetsTheClockBeforeTheRequestIsAsked) {
    const Decision* procrastinate = graph->AddDecision(std::make_unique<ProcrastinateDecision>());
    const Decision* request = graph->AddDecision(std::make_unique<RequestDecision>());
    // The reverse order of the test above: here the procrastination time is looked at while the
    // clock still reads 100.
    start->transitions = {{procrastinate, a, nullptr}, {request, b, nullptr}};
    Spawn();
    mood->SetHappiness(0.0f);  // the roll always fails
    mood->SetLastActionTime(100.0f);

    mood->UpdateState(*controller);

    // The failed roll still put the clock back to 0, so the request saw 0 instead of 100 and did
    // not switch to b.
    EXPECT_EQ(mood->currentState(), start);
    EXPECT_EQ(mood->LastActionTime(), 0.0f);
}

TEST_F(StateMachineTest, ProcrastinationRollIsStrictlyBelowHappiness) {
    const Decision* procrastinate = graph->AddDecision(std::make_unique<ProcrastinateDecision>());
    start->transitions = {{procrastinate, a, nullptr}};
    Spawn();
    for (float happiness : {0.0f, -1.0f}) {
        mood->SetHappiness(happiness);
        // Needed on each pass: the failed roll resets the clock, and from 0 the next update would
        // not reach the roll.
        mood->SetLastActionTime(100.0f);
        mood->UpdateState(*controller);
        EXPECT_EQ(mood->currentState(), start) << happiness;
    }
    // Above the roll's whole range, so the switch is certain whatever is drawn.
    mood->SetHappiness(1.01f);
    mood->SetLastActionTime(100.0f);
    mood->UpdateState(*controller);
    EXPECT_EQ(mood->currentState(), a);
}

// The two decisions that end a prompt. Once it is dealt with (ForceWork) or
// has run out (the request time reached), each evaluation charges the
// refusal, then they split on what is left: work again above 0, leave at or
// below it.
TEST_F(StateMachineTest, PromptDecisionsChargeTheRefusalThenSplitOnHappiness) {
    const Decision* workAgain = graph->AddDecision(std::make_unique<WorkAgainDecision>());
    const Decision* leave = graph->AddDecision(std::make_unique<LeaveDecision>());
    Spawn();
    struct Case {
        const char* name;
        bool forced;
        float clock;  // LastActionTime; the request time is 5 s
        float happiness;
        float after;  // happiness after one evaluation
        bool worksAgain;
        bool leaves;
    };
    // A charge takes 0.4. From 0.9 it leaves 0.5, so work again; from 0.3 it leaves -0.1, so
    // leave; from 0.4 it leaves exactly 0, which also counts as leaving. At 4.9 s and not forced,
    // nothing is charged and both decisions say no.
    for (const Case& c : {
             Case{"still waiting", false, 4.9f, 0.9f, 0.9f, false, false},
             Case{"forced back", true, 0.0f, 0.9f, 0.5f, true, false},
             Case{"run out on the dot", false, 5.0f, 0.9f, 0.5f, true, false},
             Case{"run out with little left", false, 6.0f, 0.3f, -0.1f, false, true},
             Case{"forced with nothing left after", true, 0.0f, 0.4f, 0.0f, false, true},
             Case{"forced while below zero", true, 0.0f, -0.5f, -0.9f, false, true},
         }) {
        SCOPED_TRACE(c.name);
        for (const auto& [decision, expected] :
             {std::pair{workAgain, c.worksAgain}, std::pair{leave, c.leaves}}) {
            // Set afresh for each decision because both charge: without this the second would
            // start from 0.5 instead of 0.9 and end at 0.1.
            mood->SetForceWork(c.forced);
            mood->SetLastActionTime(c.clock);
            mood->SetNextRequestTime(5.0f);
            mood->SetHappiness(c.happiness);
            EXPECT_EQ(decision->Decide(*controller), expected);
            // Float subtraction need not land exactly on the decimal written in the table.
            EXPECT_NEAR(mood->Happiness(), c.after, 1e-6f);
            // A charged refusal leaves the prompt dealt with until a switch.
            EXPECT_EQ(mood->ForceWork(), c.after != c.happiness || c.forced);
            EXPECT_EQ(mood->currentState(), start) << "a decision never switches by itself";
        }
    }
}

}  // namespace
}  // namespace game
