#pragma once

#include "game/employees/Decision.h"

namespace game {

// At the procrastination time, restarts the timers and rolls against happiness.
class ProcrastinateDecision final : public Decision {
public:
    [[nodiscard]] bool Decide(EmployeeController& controller) const override {
        return Procrastinate(controller);
    }

    [[nodiscard]] bool Procrastinate(EmployeeController& controller) const;
};

}  // namespace game
