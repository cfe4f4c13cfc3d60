/*
 * Switches the referenced sign object on or off; does nothing without one.
 */
#include "game/office/SetAnimationDesk.h"

namespace game {

void SetAnimationDesk::ActivateHolidayCartel(bool activate) {
    if (engine::GameObject* sign = holidayCartel.get()) sign->SetActive(activate);
}

}  // namespace game
