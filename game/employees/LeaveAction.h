#pragma once

#include "game/employees/Action.h"

namespace game {

// Sets the rage going once, then costs money while the employee smashes.
class LeaveAction final : public Action {
public:
    void Act(EmployeeController& controller) const override { LeaveTheOffice(controller); }

    void LeaveTheOffice(EmployeeController& controller) const;
};

}  // namespace game
