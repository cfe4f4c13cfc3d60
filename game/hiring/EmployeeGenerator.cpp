/*
 * Picks a template with the world's shared random source, clones it without a parent and then
 * places the clone.
 */
#include "game/hiring/EmployeeGenerator.h"

#include "engine/scene/World.h"
#include "game/employees/EmployeeController.h"

namespace game {

const engine::Template* EmployeeGenerator::getRandomEmployeeTemplate() {
    if (employees.empty()) return nullptr;
    // The upper bound is excluded, so the index stays below size(); the empty list has to be ruled
    // out first.
    const int index = world().random().Range(0, static_cast<int>(employees.size()));
    return employees[static_cast<std::size_t>(index)].get();
}

EmployeeController* EmployeeGenerator::InstantiateEmployeeTemplate(
    const engine::Transform& transform) {
    const engine::Template* t = getRandomEmployeeTemplate();
    if (!t) return nullptr;
    engine::GameObject& employee = world().Instantiate(*t, nullptr);
    // Only the position is taken from `transform`; the identity rotation set next replaces
    // whatever the template carried.
    employee.transform().SetPosition(transform.position());
    employee.transform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    return employee.GetComponent<EmployeeController>();
}

}  // namespace game
