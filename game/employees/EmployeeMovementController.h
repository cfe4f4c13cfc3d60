#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "game/employees/NavMeshController.h"

namespace game {

class EmployeeAnimationController;
class EmployeeParticlesController;
class OfficeDesk;
class WindowPoint;

// Knows the employee's places (desk, idle spots, windows, door) and turns each
// movement command into a walk with its arrival callback. Commands issued every
// frame are made idempotent by comparing Target with the desk's work spot.
class EmployeeMovementController : public engine::Component {
public:
    // Set-up by the employee controller: keeps the desk and the three
    // components, marks the desk filled and sets Speed to 1.
    void Init(OfficeDesk& officeDesk, NavMeshController& navMeshController,
              EmployeeAnimationController& animController,
              EmployeeParticlesController& particlesController);

    // The spot of the last movement decision; nullptr before the first.
    [[nodiscard]] engine::Transform* Target() const;
    // Walking speed handed to the agent, metres per second (>= 0).
    [[nodiscard]] float Speed() const { return speed_; }
    void SetSpeed(float metresPerSecond) { speed_ = metresPerSecond; }
    [[nodiscard]] OfficeDesk* personalOfficeDesk() const { return personalOfficeDesk_.get(); }
    [[nodiscard]] WindowPoint* windowPoint() const { return windowPoint_.get(); }
    // Whether Target is the desk's work spot.
    [[nodiscard]] bool HeadedToDesk() const;

    // Commands.
    void MoveToDesk();
    void MoveToProcrastinationTarget();
    void GoToDestroy();
    void GoToWindow();
    void Holidays();
    void Fire();
    void MoveToCrazyTarget(bool isDestroy);
    void GoToRandom();
    void ReleaseDesk();

    // Arrival callbacks; each runs on every frame the employee stands there.
    void Work();
    void Idle();
    void Idle2();
    void Idle3();
    void DestroyAnim();
    void JumpAnim();
    void Disable();
    void Destroy();
    // The way out when the office has no window yet: through the door, off the roster.
    void LeaveThroughDoor();

    // The idle animation for a draw r in [0, 1]: 1, 2 or 3 (strict bounds at 0.35 and 0.75).
    [[nodiscard]] static int IdleVariant(float r);

private:
    void selectNewTarget();
    void navigate(NavMeshController::OnNavigateFinished del);
    void setTarget(engine::Transform* target);

    engine::Ref<engine::GameObject> target_;
    float speed_ = 0.0f;
    engine::Ref<OfficeDesk> personalOfficeDesk_;
    engine::Ref<NavMeshController> navMeshController_;
    engine::Ref<EmployeeAnimationController> animController_;
    engine::Ref<EmployeeParticlesController> particlesController_;
    engine::Ref<WindowPoint> windowPoint_;
};

}  // namespace game
