#pragma once

#include "game/employees/Decision.h"

namespace game {

// The prompt was dealt with or ran out (costing happiness), and happiness is left.
class WorkAgainDecision final : public Decision {
public:
    [[nodiscard]] bool Decide(EmployeeController& controller) const override {
        return GoToWork(controller);
    }

    [[nodiscard]] bool GoToWork(EmployeeController& controller) const;
};

}  // namespace game
