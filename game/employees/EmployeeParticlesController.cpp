#include "game/employees/EmployeeParticlesController.h"

#include "engine/anim/ParticleSystem.h"

namespace game {

void EmployeeParticlesController::PlayDestroyComputerParticles() {
    if (engine::ParticleSystem* p = destroyComputerParticles.get()) p->Play();
}

void EmployeeParticlesController::PlayWindowParticles() {
    engine::GameObject* effect = windowParticles.get();
    if (!effect) return;
    // The employee is destroyed in the same call; the effect must outlive it.
    effect->transform().SetParent(nullptr, true);
    effect->SetActive(true);
}

}  // namespace game
