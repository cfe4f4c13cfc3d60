#pragma once

#include "game/employees/Action.h"

namespace game {

// Counts time, walks to one idle spot and offers the force-work button.
class ProcrastinateAction final : public Action {
public:
    void Act(EmployeeController& controller) const override { LazeAround(controller); }

    void LazeAround(EmployeeController& controller) const;
};

}  // namespace game
