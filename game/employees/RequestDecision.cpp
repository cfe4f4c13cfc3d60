/*
 * Reads two times from the mood component and compares them without changing either; reaching the
 * request time exactly already counts as due.
 */
#include "game/employees/RequestDecision.h"

#include "game/employees/EmployeeController.h"
#include "game/employees/EmployeeStateController.h"

namespace game {

bool RequestDecision::Request(EmployeeController& controller) const {
    const game::EmployeeStateController& mood = *controller.EmployeeStateController();
    return mood.LastActionTime() >= mood.NextRequestTime();
}

}  // namespace game
