#pragma once

#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Animator;
}

namespace game {

// Switches the employee's animator to the state that matches what it does.
// Asking for the state already playing leaves it playing where it is.
class EmployeeAnimationController : public engine::Component {
public:
    void WalkAnim() { play("Walking"); }
    void IdleAnim() { play("Idle"); }
    void IdleAnim2() { play("Idle2"); }
    void IdleAnim3() { play("Idle3"); }
    void WorkAnim() { play("Working"); }
    void JumpAnim() { play("Jump"); }
    void DestroyAnim() { play("Destroy"); }
    void RunAnim() { play("Run"); }

    [[nodiscard]] engine::Animator* animatorController() const { return animatorController_.get(); }

protected:
    void Start() override;

private:
    void play(std::string_view state);

    engine::Ref<engine::Animator> animatorController_;
};

}  // namespace game
