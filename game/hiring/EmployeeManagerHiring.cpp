// Hiring and the game-over dispatch of the roster: they spawn and drive living
// employees through the employee spawner.
#include "engine/scene/GameObject.h"
#include "game/core/GameMetaManager.h"
#include "game/core/MoneyManager.h"
#include "game/employees/EmployeeController.h"
#include "game/employees/EmployeeMovementController.h"
#include "game/hiring/EmployeeGenerator.h"
#include "game/hiring/EmployeeManager.h"
#include "game/office/OfficeDesk.h"
#include "game/office/OfficeManager.h"
#include "game/office/SetAnimationDesk.h"

namespace game {

bool EmployeeManager::TryCreateNewEmployee(int money, float happiness) {
    const OfficeManager* office = GameMetaManager::Office();
    if (!office || office->GetEmptyDeskCount() <= 0) return false;
    OfficeDesk* desk = office->GetEmptyDesk();
    // A count above 0 with every desk filled means the roster and the desks
    // disagree; hiring onto someone else's desk would be worse than refusing.
    if (!desk) return false;
    const std::size_t before = employeeList_.size();
    CreateNewEmployee(*desk, happiness);
    if (employeeList_.size() == before) return false;
    if (MoneyManager* ledger = GameMetaManager::Money())
        ledger->RemoveMoney(money, MoneyReason::Hire);
    OnEmployeeCreated.Raise();
    return true;
}

void EmployeeManager::CreateNewEmployee(OfficeDesk& officeDesk, float happiness) {
    EmployeeGenerator* generator = employeeGenerator.get();
    const OfficeManager* office = GameMetaManager::Office();
    const engine::Transform* door = office ? office->DoorPoint() : nullptr;
    if (!generator || !door) return;
    EmployeeController* employee = generator->InstantiateEmployeeTemplate(*door);
    if (!employee) return;
    if (SetAnimationDesk* sign = officeDesk.HolidayDesk()) {
        engine::Ref<SetAnimationDesk> signRef(sign);
        employee->OnHolidayTaked.Add(*sign, [signRef](bool away) {
            if (SetAnimationDesk* s = signRef.get()) s->ActivateHolidayCartel(away);
        });
    }
    employee->Init(officeDesk, happiness);
    listEmployee(*employee, officeDesk);
}

void EmployeeManager::AllEmployeesByTheWindow() {
    // A copy: an employee that cannot reach a window may leave the list at once.
    const std::vector<engine::Ref<EmployeeController>> employees = employeeList_;
    for (const engine::Ref<EmployeeController>& ref : employees) {
        EmployeeController* employee = ref.get();
        if (!employee) continue;
        employee->Freeze();
        if (EmployeeMovementController* movement = employee->EmployeeMovementController()) {
            movement->GoToWindow();
        }
    }
}

}  // namespace game
