#pragma once

#include <string_view>

namespace engine {

// Implemented by components that react to animation events: an Animator
// calls it on every enabled component of its own object that implements it,
// in component order, with the event's function name.
//
//   class Destroyable : public engine::Component, public engine::AnimationEventReceiver
class AnimationEventReceiver {
public:
    virtual void OnAnimationEvent(std::string_view function) = 0;

protected:
    ~AnimationEventReceiver() = default;
};

}  // namespace engine
