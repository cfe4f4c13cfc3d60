#include "game/employees/WorkAgainDecision.h"

#include "game/employees/EmployeeController.h"
#include "game/employees/EmployeeStateController.h"

namespace game {

bool WorkAgainDecision::GoToWork(EmployeeController& controller) const {
    const game::EmployeeStateController& mood = *controller.EmployeeStateController();
    if (!mood.ForceWork() && mood.LastActionTime() < mood.NextRequestTime()) return false;
    // A prompt dealt with or run out counts as refused, on every evaluation.
    controller.OnRequestAnswered(false);
    return mood.Happiness() > 0.0f;
}

}  // namespace game
