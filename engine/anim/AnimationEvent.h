#pragma once

#include <string>

namespace engine {

// A named moment of a clip: when the clip passes normalizedTime (0..1 of
// its length), the animator calls OnAnimationEvent(function) on the
// receivers of its object.
struct AnimationEvent {
    float normalizedTime = 0.0f;
    std::string function;
};

}  // namespace engine
