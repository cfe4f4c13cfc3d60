/*
 * Each call advances the employee's action timer first, so time passes even while work is forced.
 * Only without forced work does it hand the next request and its value, as text, to the UI.
 */
#include "game/employees/RequestAction.h"

#include <string>

#include "game/employees/EmployeeController.h"
#include "game/employees/EmployeeStateController.h"
#include "game/employees/EmployeeUIController.h"

namespace game {

void RequestAction::WaitingForRequest(EmployeeController& controller) const {
    game::EmployeeStateController& mood = *controller.EmployeeStateController();
    mood.IncreaseLastActionTime();
    if (mood.ForceWork()) return;
    if (game::EmployeeUIController* bubble = controller.EmployeeUIController()) {
        bubble->EnableUI(controller.NextRequest, std::to_string(controller.RequestValue));
    }
}

}  // namespace game
