#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Animator;
}

namespace game {

class WindowPoint;

// Opens and closes one window when an employee heads for it or jumps.
// Subscribes to the roster on its first frame, only in a game scene.
class WindowAnimation : public engine::Component {
public:
    // Switches at once to "Open" when window belongs to this animation.
    void PlayAnimationOpen(WindowPoint& window);
    // Switches at once to "Close" when window belongs to this animation.
    void PlayAnimationClose(WindowPoint& window);

protected:
    void Start() override;

private:
    void play(WindowPoint& window, const char* state);

    engine::Ref<engine::Animator> animatorController;
};

}  // namespace game
