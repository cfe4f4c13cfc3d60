// Hiring and the game-over dispatch of the roster. They spawn and drive
// employees, so their bodies come with the employees and the spawner; until
// then the office has no way to spawn anyone and the roster stays empty.
#include "game/hiring/EmployeeManager.h"

#include "game/core/GameMetaManager.h"
#include "game/office/OfficeManager.h"

namespace game {

bool EmployeeManager::TryCreateNewEmployee(int /*money*/, float /*happiness*/) {
    const OfficeManager* office = GameMetaManager::Office();
    if (!office || office->GetEmptyDeskCount() <= 0) return false;
    // The spawn, the charge and OnEmployeeCreated are added by the employee
    // spawner work; without a spawner no one is hired.
    return false;
}

void EmployeeManager::CreateNewEmployee(OfficeDesk& /*officeDesk*/, float /*happiness*/) {
    // Filled by the employee spawner work: spawn at the door, hook the desk's
    // holiday sign, Init, then listEmployee(employee, desk).
}

void EmployeeManager::AllEmployeesByTheWindow() {
    // Filled by the employee work: stop each listed employee's behaviour and
    // send those headed to their desks to a window.
}

}  // namespace game
