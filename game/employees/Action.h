#pragma once

namespace game {

class EmployeeController;

// One piece of a state's per-frame work. Actions are shared by every employee
// and hold no per-employee data: everything they touch is reached through the
// controller they are handed.
class Action {
public:
    Action() = default;
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;
    virtual ~Action() = default;

    virtual void Act(EmployeeController& controller) const = 0;
};

}  // namespace game
