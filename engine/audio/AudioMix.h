#pragma once

#include <array>

#include "engine/audio/AudioDevice.h"

namespace engine {

// Master and group levels and mute flags shared by every device, so that all
// of them turn the same settings into the same heard gain.
class AudioMix {
public:
    // Clamps to 0..1; NaN reads as 0.
    static float ClampVolume(float volume);

    void SetMaster(float volume) { master_ = ClampVolume(volume); }
    void SetGroup(AudioGroup group, float volume) { groups_[Index(group)] = ClampVolume(volume); }
    void SetMuted(AudioGroup group, bool muted) { muted_[Index(group)] = muted; }

    float Master() const { return master_; }
    float Group(AudioGroup group) const { return groups_[Index(group)]; }
    bool Muted(AudioGroup group) const { return muted_[Index(group)]; }

    // Heard gain 0..1 of a voice in `group` with its own volume (0..1).
    float Gain(AudioGroup group, float voiceVolume) const;

private:
    static int Index(AudioGroup group) { return group == AudioGroup::Music ? 0 : 1; }

    float master_ = 1.0f;
    std::array<float, 2> groups_{1.0f, 1.0f};
    std::array<bool, 2> muted_{false, false};
};

}  // namespace engine
