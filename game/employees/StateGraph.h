#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/employees/Action.h"
#include "game/employees/Decision.h"
#include "game/employees/State.h"

namespace game {

// The authored behaviour graph shared by every employee: it owns the states and
// one instance of each action and decision kind they use. Built once at start-up
// and read-only afterwards; employees hold it through a shared pointer, so its
// states outlive every employee that points at one.
class StateGraph {
public:
    StateGraph() = default;
    StateGraph(const StateGraph&) = delete;
    StateGraph& operator=(const StateGraph&) = delete;

    // Reads a graph such as data/employee_state_graph.json:
    //   {"initialState": "Working",
    //    "states": [{"name": "Working", "actions": ["WorkingAction"],
    //                "transitions": [{"decision": "RequestDecision",
    //                                 "trueState": "Requesting", "falseState": null}]}]}
    // Actions and decisions are named by their kind. Throws TuningError with one
    // line naming the file, the field and the rule on the first problem.
    [[nodiscard]] static std::shared_ptr<const StateGraph> Load(const std::filesystem::path& file);

    // The game's own graph, from the data folder `dataDir`.
    [[nodiscard]] static std::shared_ptr<const StateGraph> LoadDefault(
        const std::filesystem::path& dataDir);

    // Building by hand (tests, tools). Names must be unique; the returned
    // references stay valid for the graph's life.
    State& AddState(std::string name);
    // Takes ownership; the pointer stays valid for the graph's life.
    const Action* AddAction(std::unique_ptr<Action> action);
    const Decision* AddDecision(std::unique_ptr<Decision> decision);
    void SetInitialState(const State& state) { initialState_ = &state; }

    // The state a new employee starts in; nullptr only for an empty hand-built graph.
    [[nodiscard]] const State* InitialState() const { return initialState_; }
    [[nodiscard]] const State* FindState(std::string_view name) const;
    [[nodiscard]] const std::vector<std::unique_ptr<State>>& states() const { return states_; }

    // The concrete kinds a file may name.
    [[nodiscard]] static std::unique_ptr<Action> MakeAction(std::string_view kind);
    [[nodiscard]] static std::unique_ptr<Decision> MakeDecision(std::string_view kind);

private:
    std::vector<std::unique_ptr<State>> states_;
    std::vector<std::unique_ptr<Action>> actions_;
    std::vector<std::unique_ptr<Decision>> decisions_;
    const State* initialState_ = nullptr;
};

}  // namespace game
