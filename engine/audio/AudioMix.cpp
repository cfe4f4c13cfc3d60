/*
 * Clamps volumes and multiplies master, group and voice levels into one gain.
 */
#include "engine/audio/AudioMix.h"

#include <algorithm>
#include <cmath>

namespace engine {

float AudioMix::ClampVolume(float volume) {
    // std::clamp would return NaN unchanged, since its comparisons are false.
    if (std::isnan(volume)) return 0.0f;
    return std::clamp(volume, 0.0f, 1.0f);
}

float AudioMix::Gain(AudioGroup group, float voiceVolume) const {
    if (Muted(group)) return 0.0f;
    return master_ * Group(group) * ClampVolume(voiceVolume);
}

}  // namespace engine
