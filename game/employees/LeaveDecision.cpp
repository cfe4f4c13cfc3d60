/*
 * Decides whether an unhappy employee leaves, once forced or out of time.
 */
#include "game/employees/LeaveDecision.h"

#include "game/employees/EmployeeController.h"
#include "game/employees/EmployeeStateController.h"

namespace game {

bool LeaveDecision::LeaveOffice(EmployeeController& controller) const {
    const game::EmployeeStateController& mood = *controller.EmployeeStateController();
    if (!mood.ForceWork() && mood.LastActionTime() < mood.NextRequestTime()) return false;
    // Happiness is read after this call, so a refusal's cost counts.
    controller.OnRequestAnswered(false);
    return mood.Happiness() <= 0.0f;
}

}  // namespace game
