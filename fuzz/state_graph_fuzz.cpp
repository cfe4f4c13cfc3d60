// The input as the employee state graph, through the game's loader.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "game/core/TuningError.h"
#include "game/employees/State.h"
#include "game/employees/StateGraph.h"
#include "game/employees/Transition.h"

namespace {

// An accepted graph never leaves the employee a dangling or missing step.
void CheckAccepted(const game::StateGraph& graph) {
    // Searches by address, not by name, so a state of the same name held elsewhere does not count.
    const auto inGraph = [&graph](const game::State* s) {
        for (const auto& state : graph.states()) {
            if (state.get() == s) return true;
        }
        return false;
    };
    if (!inGraph(graph.InitialState())) fuzz::Finding("accepted graph", "initial state not in it");
    for (const auto& state : graph.states()) {
        // FindState gives one result per name, so if two states were both called "idle", at least
        // one of them would get the other's address back and be reported.
        if (graph.FindState(state->name()) != state.get()) {
            fuzz::Finding("accepted graph with a state name twice", state->name());
        }
        for (const game::Action* action : state->actions) {
            if (action == nullptr)
                fuzz::Finding("accepted graph with a missing action", state->name());
        }
        for (const game::Transition& t : state->transitions) {
            // A null falseState is accepted, but a null trueState is not: it goes straight to
            // inGraph, where it matches no state.
            if (t.decision == nullptr || !inGraph(t.trueState) ||
                (t.falseState != nullptr && !inGraph(t.falseState))) {
                fuzz::Finding("accepted graph with a broken transition", state->name());
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ScratchDataDir& dir = fuzz::Scratch();
    const std::filesystem::path file = dir.Put("employee_state_graph.json", data, size);
    try {
        CheckAccepted(*game::StateGraph::Load(file));
    } catch (const game::TuningError& e) {
        // Refusing the graph is a valid result; the message must begin with the very path that
        // Load was given.
        fuzz::CheckErrorLine(e.what(), file.string() + ": ");
    } catch (const std::exception& e) {
        // Aborts unless this kind is listed in DESKBOUND_FUZZ_TOLERATE; then it is counted and the
        // run goes on.
        fuzz::ToleratedFinding("foreign-exception",
                               "the loader threw something other than its error", e.what());
    }
    return 0;
}
