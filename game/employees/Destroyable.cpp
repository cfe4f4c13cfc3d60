/*
 * Turns the named events of the jump animation into game effects: the scream is raised on the
 * roster, and the end of the jump removes the employee; other names are ignored.
 */
#include "game/employees/Destroyable.h"

#include "engine/scene/GameObject.h"
#include "game/core/GameMetaManager.h"
#include "game/employees/EmployeeController.h"
#include "game/employees/EmployeeParticlesController.h"
#include "game/hiring/EmployeeManager.h"

namespace game {

void Destroyable::InitScream() {
    if (EmployeeManager* roster = GameMetaManager::Employee()) roster->OnRageWindow.Raise();
}

void Destroyable::DestroyMe() {
    // Particles start first, because the controller then destroys the object that carries both
    // components.
    if (auto* particles = gameObject().GetComponent<EmployeeParticlesController>()) {
        particles->PlayWindowParticles();
    }
    if (auto* controller = gameObject().GetComponent<EmployeeController>()) {
        controller->DestroyEmployee(true);
    }
}

}  // namespace game

namespace game {

void Destroyable::OnAnimationEvent(std::string_view function) {
    if (function == "InitScream") {
        InitScream();
    } else if (function == "DestroyMe") {
        DestroyMe();
    }
}

}  // namespace game
