#pragma once

#include "game/employees/Decision.h"

namespace game {

// The prompt was dealt with or ran out (costing happiness), and none is left.
class LeaveDecision final : public Decision {
public:
    [[nodiscard]] bool Decide(EmployeeController& controller) const override {
        return LeaveOffice(controller);
    }

    [[nodiscard]] bool LeaveOffice(EmployeeController& controller) const;
};

}  // namespace game
