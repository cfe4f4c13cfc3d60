/*
 * Moves an employee around the office and plays what happens on arrival. Each command chooses a
 * target, then navigate starts the walk with a callback such as Work, JumpAnim or Disable that
 * runs when it finishes. target_ also serves as state: while it is the desk, HeadedToDesk lets the
 * employee slack off, smash or jump, and any other target blocks those commands. Init must come
 * first, as it supplies the desk, navigation, animation and particles.
 */
#include "game/employees/EmployeeMovementController.h"

#include "engine/anim/Renderer.h"
#include "engine/scene/World.h"
#include "game/core/GameMetaManager.h"
#include "game/employees/EmployeeAnimationController.h"
#include "game/employees/EmployeeController.h"
#include "game/employees/EmployeeParticlesController.h"
#include "game/hiring/EmployeeManager.h"
#include "game/office/IdlePoint.h"
#include "game/office/OfficeDesk.h"
#include "game/office/OfficeManager.h"
#include "game/office/WindowPoint.h"

namespace game {

void EmployeeMovementController::Init(OfficeDesk& officeDesk, NavMeshController& navMeshController,
                                      EmployeeAnimationController& animController,
                                      EmployeeParticlesController& particlesController) {
    personalOfficeDesk_ = officeDesk;
    navMeshController_ = navMeshController;
    animController_ = animController;
    particlesController_ = particlesController;
    // Claims the desk until ReleaseDesk clears the flag.
    officeDesk.Filled = true;
    speed_ = 1.0f;
}

engine::Transform* EmployeeMovementController::Target() const {
    engine::GameObject* go = target_.get();
    return go ? &go->transform() : nullptr;
}

// True during the walk and also once seated, because arriving does not clear the target.
bool EmployeeMovementController::HeadedToDesk() const {
    const OfficeDesk* desk = personalOfficeDesk_.get();
    engine::Transform* target = Target();
    return desk && target && target == desk->Transform();
}

void EmployeeMovementController::setTarget(engine::Transform* target) {
    // Holds the target's object through a checked reference, so a target destroyed meanwhile reads
    // as none instead of leaving a stale transform pointer.
    target_ = target ? &target->gameObject() : nullptr;
}

void EmployeeMovementController::selectNewTarget() {
    OfficeManager* office = GameMetaManager::Office();
    IdlePoint* idle = office ? office->GetRandomIdle() : nullptr;
    setTarget(idle ? &idle->transform() : nullptr);
}

void EmployeeMovementController::navigate(NavMeshController::OnNavigateFinished del) {
    if (NavMeshController* nav = navMeshController_.get()) {
        nav->NavigateTo(Target(), speed_, std::move(del));
    }
    if (EmployeeAnimationController* anim = animController_.get()) anim->WalkAnim();
}

void EmployeeMovementController::MoveToDesk() {
    // Repeated calls must not restart a walk already under way or interrupt work at the desk.
    if (HeadedToDesk()) return;
    OfficeDesk* desk = personalOfficeDesk_.get();
    if (!desk || !desk->Transform()) return;
    setTarget(desk->Transform());
    navigate([this] { Work(); });
}

void EmployeeMovementController::MoveToProcrastinationTarget() {
    // The idle target picked below makes this test fail next time, so one trip is started until
    // MoveToDesk sets the desk again.
    if (!HeadedToDesk()) return;
    selectNewTarget();
    const float r = world().random().Value();
    switch (IdleVariant(r)) {
        case 1:
            navigate([this] { Idle(); });
            break;
        case 2:
            navigate([this] { Idle2(); });
            break;
        default:
            navigate([this] { Idle3(); });
            break;
    }
}

// Both ranges exclude their ends: 0.2 gives 1, 0.5 gives 2 and 0.9 gives 3, while exactly 0 or
// 0.35 also falls through to 3.
int EmployeeMovementController::IdleVariant(float r) {
    if (0.0f < r && r < 0.35f) return 1;
    if (0.35f < r && r < 0.75f) return 2;
    return 3;
}

void EmployeeMovementController::GoToDestroy() {
    if (!HeadedToDesk()) return;
    if (EmployeeManager* roster = GameMetaManager::Employee()) roster->OnRageDestroy.Raise();
    // The target is still the desk at this point, so this has to run before selectNewTarget
    // replaces it.
    navigate([this] { DestroyAnim(); });
    // The walk to the desk goes on; the idle target only blocks later commands.
    selectNewTarget();
}

void EmployeeMovementController::GoToWindow() {
    if (!HeadedToDesk()) return;
    OfficeManager* office = GameMetaManager::Office();
    WindowPoint* window = office ? office->GetRandomWindow() : nullptr;
    if (!window) {
        // No window yet (a small office): the employee storms out of the door.
        ReleaseDesk();
        setTarget(office ? office->DoorPoint() : nullptr);
        // Without a door point there is nowhere to walk, so the employee is removed immediately.
        if (!Target()) {
            LeaveThroughDoor();
            return;
        }
        navigate([this] { LeaveThroughDoor(); });
        return;
    }
    // Remembered apart from target_, which is overwritten at the end of this method; JumpAnim
    // needs the same window on arrival to report it closed.
    windowPoint_ = window;
    setTarget(&window->transform());
    if (EmployeeManager* roster = GameMetaManager::Employee())
        roster->OnEmployeeWindow.Raise(*window);
    ReleaseDesk();
    navigate([this] { JumpAnim(); });
    selectNewTarget();
}

// The desk stays claimed for the return. Making the door the target also matters later: if it were
// still the desk, MoveToDesk would return early after the holiday.
void EmployeeMovementController::Holidays() {
    OfficeManager* office = GameMetaManager::Office();
    setTarget(office ? office->DoorPoint() : nullptr);
    navigate([this] { Disable(); });
}

void EmployeeMovementController::Fire() {
    OfficeManager* office = GameMetaManager::Office();
    setTarget(office ? office->DoorPoint() : nullptr);
    // Arrival destroys just the object, as EmployeeController::OnFired has already dealt with the
    // roster and the bubble.
    navigate([this] { Destroy(); });
}

void EmployeeMovementController::MoveToCrazyTarget(bool isDestroy) {
    if (isDestroy) {
        GoToDestroy();
    } else {
        GoToWindow();
    }
}

void EmployeeMovementController::GoToRandom() {
    selectNewTarget();
    navigate([this] { GoToRandom(); });
}

void EmployeeMovementController::ReleaseDesk() {
    if (OfficeDesk* desk = personalOfficeDesk_.get()) desk->Filled = false;
}

void EmployeeMovementController::Work() {
    if (EmployeeAnimationController* anim = animController_.get()) anim->WorkAnim();
}

void EmployeeMovementController::Idle() {
    if (EmployeeAnimationController* anim = animController_.get()) anim->IdleAnim();
}

void EmployeeMovementController::Idle2() {
    if (EmployeeAnimationController* anim = animController_.get()) anim->IdleAnim2();
}

void EmployeeMovementController::Idle3() {
    if (EmployeeAnimationController* anim = animController_.get()) anim->IdleAnim3();
}

void EmployeeMovementController::DestroyAnim() {
    if (EmployeeAnimationController* anim = animController_.get()) anim->DestroyAnim();
    if (EmployeeParticlesController* p = particlesController_.get()) {
        p->PlayDestroyComputerParticles();
    }
}

void EmployeeMovementController::JumpAnim() {
    if (EmployeeAnimationController* anim = animController_.get()) anim->JumpAnim();
    if (WindowPoint* window = windowPoint_.get()) {
        if (EmployeeManager* roster = GameMetaManager::Employee()) {
            roster->OnEmployeeClosed.Raise(*window);
        }
    }
}

// Hides the employee without destroying it, because its controller must stay alive to count the
// holiday's days. CheckEndOfHolidays switches both parts on again.
void EmployeeMovementController::Disable() {
    if (auto* renderer = gameObject().GetComponentInChildren<engine::Renderer>(true)) {
        renderer->SetEnabled(false);
    }
    if (NavMeshController* nav = navMeshController_.get()) nav->SetEnabled(false);
    if (EmployeeManager* roster = GameMetaManager::Employee()) roster->OnDoorFired.Raise();
}

void EmployeeMovementController::Destroy() {
    if (EmployeeManager* roster = GameMetaManager::Employee()) roster->OnDoorFired.Raise();
    world().Destroy(gameObject());
}

// Unlike Destroy, this serves an employee who is still on the roster and has a bubble, so removal
// goes through the controller when there is one.
void EmployeeMovementController::LeaveThroughDoor() {
    if (EmployeeManager* roster = GameMetaManager::Employee()) roster->OnDoorFired.Raise();
    if (auto* controller = gameObject().GetComponent<EmployeeController>()) {
        controller->DestroyEmployee(true);
    } else {
        world().Destroy(gameObject());
    }
}

}  // namespace game
