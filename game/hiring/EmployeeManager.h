#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "game/core/EmployeeStats.h"

namespace game {

class EmployeeController;
class EmployeeGenerator;
class OfficeDesk;
class WindowPoint;

// Every employee currently in the office, in order of hiring, and the event
// lists through which the employees tell the door, the windows and the sound
// player what is going on.
class EmployeeManager {
public:
    // employeeStats must outlive the roster (the records live for the run).
    EmployeeManager(engine::Ref<EmployeeGenerator> employeeGenerator,
                    const game::EmployeeStats& employeeStats);
    EmployeeManager(const EmployeeManager&) = delete;
    EmployeeManager& operator=(const EmployeeManager&) = delete;

    [[nodiscard]] const game::EmployeeStats& EmployeeStats() const { return *employeeStats; }
    // Employees on the roster, >= 0; those away on holiday count.
    [[nodiscard]] int CurrentEmployees() const;
    [[nodiscard]] const std::vector<engine::Ref<EmployeeController>>& EmployeeList() const {
        return employeeList_;
    }

    // Frees the employee's desk and takes it off the roster. An employee not on
    // the roster (already released) changes nothing, so a desk handed on to
    // someone else is never freed by mistake.
    void ReleaseEmployee(EmployeeController& employeeController);

    // Hiring and the game-over dispatch need living employees; they are built
    // with the employees and the spawner (EmployeeManagerHiring.cpp).
    // money: the CV's cost, charged in full whatever the balance; happiness:
    // the CV's, 0..1. False, with no effect, when no desk is free.
    bool TryCreateNewEmployee(int money, float happiness);
    // happiness: 0..1.
    void CreateNewEmployee(OfficeDesk& officeDesk, float happiness);
    void AllEmployeesByTheWindow();

    engine::Event<> OnEmployeeCreated;
    engine::Event<WindowPoint&> OnEmployeeWindow;
    engine::Event<WindowPoint&> OnEmployeeClosed;
    engine::Event<> OnRageWindow;
    engine::Event<> OnRageDestroy;
    engine::Event<> OnBackToWork;
    engine::Event<> OnAnswerCry;
    engine::Event<> OnAnswerYay;
    engine::Event<> OnFired;
    engine::Event<> OnPlane;
    engine::Event<> OnPayMoney;
    engine::Event<> OnDoorFired;

    // For tools (scripts, the trace): everyone hired in this game, in hire
    // order; HireNumber is 1-based and 0 for a stranger. Gone employees read
    // as none but keep their place.
    [[nodiscard]] const std::vector<engine::Ref<EmployeeController>>& HireOrder() const {
        return hired_;
    }
    [[nodiscard]] int HireNumber(const EmployeeController& employee) const;
    // The desk the employee was given, or nullptr once it has left the roster.
    [[nodiscard]] OfficeDesk* DeskOf(const EmployeeController& employee) const;

private:
    // The one way onto the roster: the hire that gives `desk` to `employee`
    // lists them together, so that releasing frees exactly that desk.
    void listEmployee(engine::Ref<EmployeeController> employee, OfficeDesk& desk);
    [[nodiscard]] bool heldByAnother(const OfficeDesk& desk, std::size_t except) const;

    std::vector<engine::Ref<EmployeeController>> employeeList_;
    std::vector<engine::Ref<OfficeDesk>> desks_;  // desks_[i] belongs to employeeList_[i]
    std::vector<engine::Ref<EmployeeController>> hired_;
    engine::Ref<EmployeeGenerator> employeeGenerator;
    const game::EmployeeStats* employeeStats;
};

}  // namespace game
