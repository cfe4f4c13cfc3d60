/*
 * Each call generates money, advances the action timer and asks the movement component for the
 * desk, in that order. RequestDecision later reads that timer.
 */
#include "game/employees/WorkingAction.h"

#include "game/employees/EmployeeController.h"
#include "game/employees/EmployeeMovementController.h"
#include "game/employees/EmployeeStateController.h"

namespace game {

void WorkingAction::ProduceResources(EmployeeController& controller) const {
    controller.GenerateMoney();
    controller.EmployeeStateController()->IncreaseLastActionTime();
    controller.EmployeeMovementController()->MoveToDesk();
}

}  // namespace game
