#include "game/employees/NavMeshController.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Mathf.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/scene/World.h"

namespace game {
namespace {

bool SameBits(const glm::quat& a, const glm::quat& b) {
    return std::memcmp(&a, &b, sizeof(glm::quat)) == 0;
}

}  // namespace

engine::Transform* NavMeshController::target() const {
    engine::GameObject* go = target_.get();
    return go ? &go->transform() : nullptr;
}

void NavMeshController::NavigateTo(engine::Transform* target, float speed, OnNavigateFinished del) {
    target_ = target ? &target->gameObject() : nullptr;
    if (engine::NavMeshAgent* a = agent_.get(); a && target) {
        a->SetDestination(target->position());
        a->SetSpeed(speed);
        a->SetStopped(false);
    }
    NavigateFinishedCallback = std::move(del);
}

void NavMeshController::Start() {
    agent_ = gameObject().GetComponent<engine::NavMeshAgent>();
    // Only this component turns the employee.
    if (engine::NavMeshAgent* a = agent_.get()) a->updateRotation = false;
}

void NavMeshController::Update() {
    engine::NavMeshAgent* a = agent_.get();
    engine::Transform* goal = target();
    engine::Transform& self = transform();
    // A stopped agent settles whatever its path says: asked first, it spares
    // the crowd two questions a frame for every employee at rest.
    const bool settles =
        a && (a->isStopped() || Arrived(goal != nullptr, a->pathPending(), a->remainingDistance()));

    // One that settles takes the goal's own rotation below; turning it
    // towards the goal first would be undone in the same frame. Unseen,
    // which way it faces on the way shapes nothing but the look.
    if (goal && !settles && world().presented()) {
        const glm::vec3 d = goal->position() - self.position();
        glm::quat q = engine::Mathf::LookRotation(d, glm::vec3(0.0f, 1.0f, 0.0f));
        // Keep only the turn about the vertical axis.
        q.x = 0.0f;
        q.z = 0.0f;
        if (glm::length(q) > 0.0f) {
            q = glm::normalize(q);
            const float t = std::clamp(world().clock().deltaTime() * kTurnRate, 0.0f, 1.0f);
            self.SetRotation(engine::Mathf::Slerp(self.rotation(), q, t));
        }
    }

    if (!settles) return;
    if (!a->isStopped()) a->SetStopped(true);
    if (goal) {
        // Held on its spot every frame: while neither has turned, turning
        // it again would change nothing and costs a normalisation.
        const glm::quat facing = goal->rotation();
        if (!heldKnown_ || !SameBits(facing, heldGiven_) || !SameBits(self.rotation(), heldKept_)) {
            self.SetRotation(facing);
            heldGiven_ = facing;
            heldKept_ = self.rotation();
            heldKnown_ = true;
        }
        self.SetPosition(goal->position());
    }
    if (NavigateFinishedCallback) {
        // The callback may start a new walk (replacing itself) or destroy the employee.
        const OnNavigateFinished callback = NavigateFinishedCallback;
        callback();
    }
}

}  // namespace game
