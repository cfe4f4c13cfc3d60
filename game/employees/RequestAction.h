#pragma once

#include "game/employees/Action.h"

namespace game {

// Counts time and shows the pending request in the bubble until it is dealt with.
class RequestAction final : public Action {
public:
    void Act(EmployeeController& controller) const override { WaitingForRequest(controller); }

    void WaitingForRequest(EmployeeController& controller) const;
};

}  // namespace game
