/*
 * Normalises a clip's data once, at construction, so that playback can divide by the length and
 * scan the events in time order, stopping at the first one too late.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

// NaN fails the length comparison and so takes kMinLength too.
AnimationClip::AnimationClip(float length, bool loop, std::vector<AnimationEvent> events)
    : length_(length >= kMinLength ? length : kMinLength), loop_(loop), events_(std::move(events)) {
    for (AnimationEvent& e : events_) {
        e.normalizedTime =
            std::isnan(e.normalizedTime) ? 0.0f : std::clamp(e.normalizedTime, 0.0f, 1.0f);
    }
    std::stable_sort(events_.begin(), events_.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) {
                         return a.normalizedTime < b.normalizedTime;
                     });
}

}  // namespace engine
