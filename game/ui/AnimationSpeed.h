#pragma once

#include "engine/anim/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

// Paces the animator on its object by the money: fast (2.5) when the office
// is poor, slow (0.5) once the money reaches the next expansion target.
class AnimationSpeed : public engine::Component {
public:
    static constexpr float kPoorSpeed = 2.5f;
    static constexpr float kRichSpeed = 0.5f;

    // Speed for a balance and the money target; a target of 0 or less counts
    // as reached by any balance at or above it, so the ratio is never NaN.
    [[nodiscard]] static float SpeedFor(int money, int expandTarget);

protected:
    void Awake() override;
    // Without a registered coordinator it does nothing (the coordinator's
    // accessor logs its warning then).
    void Update() override;

private:
    engine::Ref<engine::Animator> animator;
};

}  // namespace game
