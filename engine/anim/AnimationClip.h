#pragma once

#include <string>
#include <vector>

#include "engine/anim/AnimationEvent.h"

namespace engine {

// What an animator state plays: a length, whether it loops, and events at
// normalised times. Poses themselves are drawn by the renderer from the
// state's name and normalised time.
class AnimationClip {
public:
    static constexpr float kMinLength = 1e-3f;

    // length: seconds, raised to kMinLength when smaller (or NaN).
    // Events are kept sorted by time, equal times in the order given; their
    // times are clamped to 0..1 (NaN reads as 0).
    AnimationClip(float length, bool loop, std::vector<AnimationEvent> events = {});

    [[nodiscard]] float length() const { return length_; }
    [[nodiscard]] bool loop() const { return loop_; }
    [[nodiscard]] const std::vector<AnimationEvent>& events() const { return events_; }

    // A clip that always plays at its own length, whatever the animator's
    // speed: one whose timing is a rule (its events end or start something)
    // or must match something else (a walk cycle and the walk).
    AnimationClip& SetFixedPace(bool fixed = true) {
        fixedPace_ = fixed;
        return *this;
    }
    [[nodiscard]] bool fixedPace() const { return fixedPace_; }

private:
    float length_;
    bool loop_;
    std::vector<AnimationEvent> events_;
    bool fixedPace_ = false;
};

}  // namespace engine
