#pragma once

#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"

namespace engine {

// Which volume and mute setting a voice answers to.
enum class AudioGroup { Music, Effects };

// Names one playback of a clip. Ids are never reused, so a stale id simply
// reads as not playing. Play returns kNoVoice only for a null clip or when the
// mixer cannot take another voice; it never reads as playing.
using VoiceId = std::uint64_t;
inline constexpr VoiceId kNoVoice = 0;

// The mixer behind audio sources. A voice is one playback of one clip; it
// counts as playing from the moment Play returns until it runs out (never,
// when looping) or is stopped. Heard level = master x group x voice volume,
// zero while its group is muted. Main thread only.
//
// A source that must not restart a sound still playing keeps its VoiceId and
// calls Play only when IsPlaying(id) is false.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    // volume: 0..1, clamped. The loop flag is fixed for the life of the voice.
    virtual VoiceId Play(std::shared_ptr<const AudioClip> clip, AudioGroup group, float volume,
                         bool loop) = 0;
    // Unknown or finished voices are ignored.
    virtual void Stop(VoiceId voice) = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;
    // volume: 0..1, clamped. Unknown or finished voices are ignored.
    virtual void SetVolume(VoiceId voice, float volume) = 0;

    // 0..1, clamped; apply to every voice, playing or not yet started.
    virtual void SetMasterVolume(float volume) = 0;
    virtual void SetGroupVolume(AudioGroup group, float volume) = 0;
    virtual void SetGroupMuted(AudioGroup group, bool muted) = 0;
    virtual float MasterVolume() const = 0;
    virtual float GroupVolume(AudioGroup group) const = 0;
    virtual bool GroupMuted(AudioGroup group) const = 0;

    // While paused no voice advances or is heard; voices started meanwhile
    // wait too. Used when the window goes to the background.
    virtual void SetPaused(bool paused) = 0;
    virtual bool Paused() const = 0;

    // Once a frame. dtSeconds: frame time, >= 0; negative or non-finite
    // values count as 0.
    virtual void Update(double dtSeconds) = 0;
};

}  // namespace engine
