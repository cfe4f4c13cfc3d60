/*
 * Keeps one order each frame: mesh tiles first, so the crowd moves on the updated mesh, then
 * agents push, the crowd updates and agents pull.
 */
#include "engine/nav/NavSystem.h"

#include "engine/nav/NavMeshAgent.h"

namespace engine {

void NavSystem::Step(float deltaSeconds, int budgetMicroseconds) {
    if (mesh_->IsRebuilding()) {
        if (tilesPerFrame_ > 0) {
            mesh_->StepTiles(tilesPerFrame_);
        } else {
            mesh_->Step(budgetMicroseconds);
        }
    }
    for (NavMeshAgent* a : agents_) a->pushMovedTransform();
    crowd_->Update(deltaSeconds);
    for (NavMeshAgent* a : agents_) a->pullFromCrowd(deltaSeconds);
}

}  // namespace engine
