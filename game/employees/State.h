#pragma once

#include <string>
#include <utility>
#include <vector>

#include "game/employees/Transition.h"

namespace game {

class Action;
class EmployeeController;

// One state of the behaviour graph: the actions run every frame, then the
// transitions asked in order. Every transition is asked even after an earlier
// one switched, so the last switch of a frame wins and every decision's side
// effects happen on every frame. States are compared by identity.
class State {
public:
    explicit State(std::string name) : name_(std::move(name)) {}
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    [[nodiscard]] const std::string& name() const { return name_; }

    // Runs the actions, then the transitions, for the employee of `controller`;
    // switches go through its mood component.
    void UpdateState(EmployeeController& controller) const;

    std::vector<const Action*> actions;
    std::vector<Transition> transitions;

private:
    void DoActions(EmployeeController& controller) const;
    void CheckTransitions(EmployeeController& controller) const;

    std::string name_;
};

}  // namespace game
