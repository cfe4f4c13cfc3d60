#pragma once

#include "game/employees/Action.h"

namespace game {

// Earns money, counts time and keeps the employee at its desk.
class WorkingAction final : public Action {
public:
    void Act(EmployeeController& controller) const override { ProduceResources(controller); }

    void ProduceResources(EmployeeController& controller) const;
};

}  // namespace game
