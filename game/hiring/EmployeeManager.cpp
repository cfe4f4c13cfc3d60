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
    employeeList_.push_back(std::move(employee));
    desks_.emplace_back(&desk);
}

void EmployeeManager::ReleaseEmployee(EmployeeController& employeeController) {
    // Compared by address: a destroyed employee reads as none and is never matched.
    for (std::size_t i = 0; i < employeeList_.size(); ++i) {
        if (employeeList_[i].get() != &employeeController) continue;
        if (OfficeDesk* desk = desks_[i].get()) desk->Filled = false;
        employeeList_.erase(employeeList_.begin() + static_cast<std::ptrdiff_t>(i));
        desks_.erase(desks_.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}

}  // namespace game
