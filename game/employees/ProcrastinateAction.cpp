/*
 * Keeps an idling employee's clock running and its walk requested, on every run of the state.
 */
#include "game/employees/ProcrastinateAction.h"

#include "game/employees/EmployeeController.h"
#include "game/employees/EmployeeMovementController.h"
#include "game/employees/EmployeeStateController.h"
#include "game/employees/EmployeeUIController.h"

namespace game {

void ProcrastinateAction::LazeAround(EmployeeController& controller) const {
    game::EmployeeStateController& mood = *controller.EmployeeStateController();
    mood.IncreaseLastActionTime();
    controller.EmployeeMovementController()->MoveToProcrastinationTarget();
    // Once ForceWork is set the button is no longer offered; until then, repeated calls leave the
    // open panel alone.
    if (!mood.ForceWork()) {
        if (game::EmployeeUIController* bubble = controller.EmployeeUIController()) {
            bubble->EnableForceWork();
        }
    }
}

}  // namespace game
