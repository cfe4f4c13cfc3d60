#pragma once

#include <string_view>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Animator;
}

namespace game {

// Swings the door when an employee comes in or goes out. Subscribes to the
// roster on its first frame, only in a game scene.
class DoorAnimation : public engine::Component, public engine::AnimationEventReceiver {
public:
    // The door's controller rests in kRestState and, at the end of its "Door"
    // swing, raises kSwingEndedEvent to come back to rest, so that the next
    // arrival swings it again.
    static constexpr std::string_view kRestState = "Closed";
    static constexpr std::string_view kSwingEndedEvent = "OnDoorSwung";

    // Switches at once to "Door".
    void PlayAnimation();

    void OnAnimationEvent(std::string_view function) override;

protected:
    void Start() override;

private:
    engine::Ref<engine::Animator> animatorController;
};

}  // namespace game
