#include "game/employees/ProcrastinateDecision.h"

#include "engine/scene/World.h"
#include "game/employees/EmployeeController.h"
#include "game/employees/EmployeeStateController.h"

namespace game {

bool ProcrastinateDecision::Procrastinate(EmployeeController& controller) const {
    game::EmployeeStateController& mood = *controller.EmployeeStateController();
    // Drawn on every evaluation, so the shared sequence does not depend on the timers.
    const float r = controller.world().random().Value();
    if (mood.LastActionTime() < mood.NextProcrastinationTime()) return false;
    mood.ResetTimes();
    return r < mood.Happiness();
}

}  // namespace game
