/*
 * Loads state graphs from JSON and checks both outcomes: the shipped data yields a usable graph,
 * and malformed text is rejected with a TuningError. The rejection test is table-driven, with each
 * case written to one reused temp file, loaded, and its error message matched against the expected
 * field and rule.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/core/TuningError.h"
#include "game/employees/LeaveAction.h"
#include "game/employees/StateGraph.h"
#include "game/employees/WorkingAction.h"
#include "tests/engine/core/TempDir.h"

namespace game {
namespace {

TEST(StateGraphTest, TheGamesGraphLoads) {
    auto graph = StateGraph::LoadDefault(DESKBOUND_TEST_DATA_DIR);
    ASSERT_NE(graph->InitialState(), nullptr);
    EXPECT_EQ(graph->InitialState()->name(), "Working");
    // Leaving is terminal: it has no way out, and its first action must be the LeaveAction. at(0)
    // throws on an empty list instead of reading past it.
    const State* leaving = graph->FindState("Leaving");
    ASSERT_NE(leaving, nullptr);
    EXPECT_TRUE(leaving->transitions.empty());
    EXPECT_NE(dynamic_cast<const LeaveAction*>(leaving->actions.at(0)), nullptr);
}

TEST(StateGraphTest, BadGraphsStopWithOneLineNamingFileFieldAndRule) {
    // A directory of its own: the release and sanitizer runs may load graphs at the same moment.
    const engine::testing_support::TempDir dir;
    const std::filesystem::path file = dir.path() / "employee_state_graph_test.json";
    // A fragment without braces, spliced in after a state's name to complete a valid state.
    const std::string ok = R"("actions": ["WorkingAction"], "transitions": [])";
    struct Case {
        std::string text, expected;
    };
    // Indices in the expected paths count from zero: in the LeaveDecision case P is the second
    // state, so its only transition is states[1].transitions[0].
    const Case cases[] = {
        {"{", "invalid JSON"},
        {R"({"initialState": "W", "states": []})", "states: must be a list of at least one"},
        {R"({"initialState": "X", "states": [{"name": "W", )" + ok + "}]}",
         "initialState: no state named \"X\""},
        {R"({"initialState": "W", "states": [{"name": "W", "actions": ["Nap"], "transitions": []}]})",
         "states[0].actions[0]: no such action \"Nap\""},
        {R"({"initialState": "W", "states": [{"name": "W", "actions": ["WorkingAction"],
            "transitions": [{"decision": "RequestDecision"}]}]})",
         "states[0].transitions[0].trueState: missing"},
        {R"({"initialState": "W", "states": [{"name": "W", )" + ok + R"(}, {"name": "W", )" + ok +
             "}]}",
         "states[1].name: duplicate state"},
        {R"({"initialState": "P", "states": [{"name": "P", "actions": ["ProcrastinateAction"],
            "transitions": []}]})",
         "initialState: the initial state must run WorkingAction"},
        {R"({"initialState": "W", "states": [{"name": "W", )" + ok + R"(},
            {"name": "P", "actions": ["ProcrastinateAction"],
             "transitions": [{"decision": "LeaveDecision", "trueState": "L"}]},
            {"name": "L", "actions": ["LeaveAction"], "transitions": []}]})",
         "states[1].transitions[0]: a state running LeaveAction must not be entered"},
        {R"({"initialState": "W", "states": [{"name": "W", )" + ok + R"(, "speed": 2}]})",
         "states[0].speed: unknown field"},
    };
    for (const Case& c : cases) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // Load opens the file; opening it also truncates the previous case.
        std::ofstream(file) << c.text;
        try {
            (void)StateGraph::Load(file);
            // Non-fatal, so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const TuningError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(file.string() + ": "), std::string::npos) << what;
            // A substring match, so the message may say more after the expected part.
            EXPECT_NE(what.find(c.expected), std::string::npos) << what;
            EXPECT_EQ(what.find('\n'), std::string::npos) << what;
        }
    }
}

}  // namespace
}  // namespace game
