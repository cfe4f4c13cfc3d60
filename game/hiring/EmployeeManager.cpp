#include "game/hiring/EmployeeManager.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "game/office/OfficeDesk.h"

namespace game {

EmployeeManager::EmployeeManager(engine::Ref<EmployeeGenerator> employeeGenerator,
                                 const game::EmployeeStats& employeeStats)
    : employeeGenerator(std::move(employeeGenerator)), employeeStats(&employeeStats) {}

int EmployeeManager::CurrentEmployees() const {
    return static_cast<int>(std::min<std::size_t>(employeeList_.size(), INT_MAX));
}

void EmployeeManager::listEmployee(engine::Ref<EmployeeController> employee, OfficeDesk& desk) {
    hired_.push_back(employee);
    employeeList_.push_back(std::move(employee));
    desks_.emplace_back(&desk);
}

int EmployeeManager::HireNumber(const EmployeeController& employee) const {
    for (std::size_t i = 0; i < hired_.size(); ++i) {
        if (hired_[i].get() == &employee) return static_cast<int>(i) + 1;
    }
    return 0;
}

OfficeDesk* EmployeeManager::DeskOf(const EmployeeController& employee) const {
    for (std::size_t i = 0; i < employeeList_.size(); ++i) {
        if (employeeList_[i].get() == &employee) return desks_[i].get();
    }
    return nullptr;
}

bool EmployeeManager::heldByAnother(const OfficeDesk& desk, std::size_t except) const {
    for (std::size_t j = 0; j < desks_.size(); ++j) {
        if (j != except && desks_[j].get() == &desk) return true;
    }
    return false;
}

void EmployeeManager::ReleaseEmployee(EmployeeController& employeeController) {
    // Compared by address: a destroyed employee reads as none and is never matched.
    for (std::size_t i = 0; i < employeeList_.size(); ++i) {
        if (employeeList_[i].get() != &employeeController) continue;
        // An employee on its way out has given its desk up already, and a new
        // hire may sit there now: freeing it then would let a third one in.
        if (OfficeDesk* desk = desks_[i].get(); desk && !heldByAnother(*desk, i)) {
            desk->Filled = false;
        }
        employeeList_.erase(employeeList_.begin() + static_cast<std::ptrdiff_t>(i));
        desks_.erase(desks_.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}

}  // namespace game
