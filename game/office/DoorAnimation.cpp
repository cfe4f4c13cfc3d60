/*
 * Plays one and the same swing for a new hire and for OnDoorFired, then returns to the rest state
 * when the animation itself reports its end. Start makes both subscriptions and finds the
 * animator.
 */
#include "game/office/DoorAnimation.h"

#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameMetaManager.h"
#include "game/hiring/EmployeeManager.h"

namespace game {

void DoorAnimation::Start() {
    // Only a game's office has its door switched on (the menu's is a picture).
    if (!GameMetaManager::Instance()) return;
    if (EmployeeManager* roster = GameMetaManager::Employee()) {
        roster->OnEmployeeCreated.Add(*this, [this] { PlayAnimation(); });
        roster->OnDoorFired.Add(*this, [this] { PlayAnimation(); });
    }
    animatorController = gameObject().GetComponent<engine::Animator>();
}

void DoorAnimation::OnAnimationEvent(std::string_view function) {
    if (function == kSwingEndedEvent) {
        if (engine::Animator* animator = animatorController.get()) animator->Play(kRestState);
    }
}

void DoorAnimation::PlayAnimation() {
    // A blend of 0 seconds; without an animator the call does nothing.
    if (engine::Animator* animator = animatorController.get()) animator->CrossFade("Door", 0.0f);
}

}  // namespace game
