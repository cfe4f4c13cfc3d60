#pragma once

#include "game/employees/Decision.h"

namespace game {

// True once the request time has come; no side effects.
class RequestDecision final : public Decision {
public:
    [[nodiscard]] bool Decide(EmployeeController& controller) const override {
        return Request(controller);
    }

    [[nodiscard]] bool Request(EmployeeController& controller) const;
};

}  // namespace game
