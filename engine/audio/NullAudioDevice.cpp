/*
 * Tracks silent voices in a map where presence alone means playing: Play adds an entry, and Stop
 * or an Update that reaches the clip's end erases it. Ids count upwards, so an ended voice's id
 * finds nothing and calls with it do no harm.
 */
#include "engine/audio/NullAudioDevice.h"

#include <cmath>

namespace engine {

VoiceId NullAudioDevice::Play(std::shared_ptr<const AudioClip> clip, AudioGroup group, float volume,
                              bool loop) {
    if (!clip) return kNoVoice;
    const VoiceId id = nextId_++;
    voices_.emplace(id, Voice{std::move(clip), group, AudioMix::ClampVolume(volume), loop, 0.0});
    return id;
}

void NullAudioDevice::Stop(VoiceId voice) {
    voices_.erase(voice);
}

bool NullAudioDevice::IsPlaying(VoiceId voice) const {
    return voices_.contains(voice);
}

void NullAudioDevice::SetVolume(VoiceId voice, float volume) {
    if (auto it = voices_.find(voice); it != voices_.end()) {
        it->second.volume = AudioMix::ClampVolume(volume);
    }
}

void NullAudioDevice::Update(double dtSeconds) {
    // While paused, voices keep their entries and still read as playing. A NaN or infinite step
    // would spoil every position for good.
    if (paused_ || !std::isfinite(dtSeconds) || dtSeconds <= 0.0) return;
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        const double length = v.clip->LengthSeconds();
        // Frame times summed in floating point fall a hair short of the
        // length; less than half a sample left is the end.
        const double end = length - 0.5 / v.clip->SampleRate();
        v.position += dtSeconds;
        if (v.position < end) {
            ++it;
        } else if (v.loop) {
            // The remainder copes with steps longer than the clip: length 2, position 1.5 and a
            // step of 5 give 6.5, then 0.5. A position inside the last half sample stays put and
            // wraps next time.
            v.position = std::fmod(v.position, length);
            ++it;
        } else {
            it = voices_.erase(it);
        }
    }
}

double NullAudioDevice::Position(VoiceId voice) const {
    const auto it = voices_.find(voice);
    // A voice that has just started also gives 0, so IsPlaying must tell the two apart.
    return it == voices_.end() ? 0.0 : it->second.position;
}

float NullAudioDevice::HeardGain(VoiceId voice) const {
    const auto it = voices_.find(voice);
    if (it == voices_.end() || paused_) return 0.0f;
    return mix_.Gain(it->second.group, it->second.volume);
}

}  // namespace engine
