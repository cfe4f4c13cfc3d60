#include "game/employees/EmployeeAnimationController.h"

#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"

namespace game {

void EmployeeAnimationController::Start() {
    animatorController_ = gameObject().GetComponent<engine::Animator>();
}

void EmployeeAnimationController::play(std::string_view state) {
    // A zero-length cross-fade is an immediate switch; the animator keeps a
    // state that is already playing running where it is.
    if (engine::Animator* animator = animatorController_.get()) animator->CrossFade(state, 0.0f);
}

}  // namespace game
