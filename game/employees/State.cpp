/*
 * Runs one frame of a state for one employee: actions in list order first, then transitions, so
 * decisions see what the actions have just changed. The state itself stays const; switches go to
 * the employee's mood component.
 */
#include "game/employees/State.h"

#include <cassert>

#include "game/employees/Action.h"
#include "game/employees/Decision.h"
#include "game/employees/EmployeeController.h"
#include "game/employees/EmployeeStateController.h"

namespace game {

void State::UpdateState(EmployeeController& controller) const {
    DoActions(controller);
    CheckTransitions(controller);
}

void State::DoActions(EmployeeController& controller) const {
    for (const Action* action : actions) action->Act(controller);
}

void State::CheckTransitions(EmployeeController& controller) const {
    game::EmployeeStateController* mood = controller.EmployeeStateController();
    assert(mood && "the state machine runs only for an employee with a mood component");
    // The list of the state the frame began with, even after a switch.
    for (const Transition& t : transitions) {
        // If two decisions are true with targets B and then C, UpdateState gets B and then C.
        if (t.decision->Decide(controller)) {
            mood->UpdateState(t.trueState);
        } else if (t.falseState) {
            mood->UpdateState(t.falseState);
        }
    }
}

}  // namespace game
