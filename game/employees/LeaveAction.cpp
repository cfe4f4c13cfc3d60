/*
 * Both steps run on every Act: the release first, then the money.
 */
#include "game/employees/LeaveAction.h"

#include "game/employees/EmployeeController.h"

namespace game {

void LeaveAction::LeaveTheOffice(EmployeeController& controller) const {
    controller.ReleaseEmployee();
    controller.UngenerateMoney();
}

}  // namespace game
