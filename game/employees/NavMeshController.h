#pragma once

#include <functional>

#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace engine {
class NavMeshAgent;
}

namespace game {

// Drives the employee's navigation agent to a destination, turns the employee
// towards it, and once there holds the employee on the spot and runs the walk's
// arrival callback on every frame until the next walk.
class NavMeshController : public engine::Component {
public:
    using OnNavigateFinished = std::function<void()>;

    // Distance below which a walk has arrived, metres (strictly below).
    static constexpr float kArrivalDistance = 0.1f;
    // Turning rate: the fraction of the turn made per second of frame time.
    static constexpr float kTurnRate = 10.0f;

    // Starts a walk to where `target` stands now; speed in metres per second (>= 0).
    // Before the first frame only the target and callback are kept.
    void NavigateTo(engine::Transform* target, float speed, OnNavigateFinished del);

    // The arrival callback of the current walk; at most one is held.
    OnNavigateFinished NavigateFinishedCallback;

    [[nodiscard]] engine::Transform* target() const;
    // The arrival test: no path pending and strictly closer than kArrivalDistance.
    [[nodiscard]] static bool Arrived(bool hasTarget, bool pathPending, float remainingDistance) {
        return hasTarget && !pathPending && remainingDistance < kArrivalDistance;
    }
    [[nodiscard]] engine::NavMeshAgent* agent() const { return agent_.get(); }

protected:
    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::GameObject> target_;
    engine::Ref<engine::NavMeshAgent> agent_;
    // The goal's rotation last given while held on it, and what was kept of it.
    glm::quat heldGiven_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat heldKept_{1.0f, 0.0f, 0.0f, 0.0f};
    bool heldKnown_ = false;
};

}  // namespace game
