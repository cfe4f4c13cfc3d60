#pragma once

#include <string_view>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/scene/Component.h"

namespace game {

// Receives the two moments of the jump animation: the scream ("InitScream")
// and the end of the jump ("DestroyMe"), when the employee is gone.
class Destroyable : public engine::Component, public engine::AnimationEventReceiver {
public:
    void InitScream();
    void DestroyMe();

    void OnAnimationEvent(std::string_view function) override;
};

}  // namespace game
