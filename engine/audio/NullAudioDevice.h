#pragma once

#include <unordered_map>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMix.h"

namespace engine {

// A device that makes no sound but keeps time like a real one: each voice
// advances by the dt given to Update, so a clip stops playing once its length
// has passed on the frame clock. Used headless and in tests, and when no
// sound device can be opened.
class NullAudioDevice final : public AudioDevice {
public:
    // A null clip yields kNoVoice.
    VoiceId Play(std::shared_ptr<const AudioClip> clip, AudioGroup group, float volume,
                 bool loop) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;
    void SetVolume(VoiceId voice, float volume) override;

    void SetMasterVolume(float volume) override { mix_.SetMaster(volume); }
    void SetGroupVolume(AudioGroup group, float volume) override { mix_.SetGroup(group, volume); }
    void SetGroupMuted(AudioGroup group, bool muted) override { mix_.SetMuted(group, muted); }
    float MasterVolume() const override { return mix_.Master(); }
    float GroupVolume(AudioGroup group) const override { return mix_.Group(group); }
    bool GroupMuted(AudioGroup group) const override { return mix_.Muted(group); }

    void SetPaused(bool paused) override { paused_ = paused; }
    bool Paused() const override { return paused_; }

    void Update(double dtSeconds) override;

    // Seconds into the clip (0 .. its length) of a playing voice; 0 otherwise.
    // A voice ends once less than half a sample of it is left.
    double Position(VoiceId voice) const;
    // What a real device would play the voice at (0..1); 0 when not playing
    // or paused.
    float HeardGain(VoiceId voice) const;
    // Voices playing now.
    std::size_t PlayingCount() const { return voices_.size(); }

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        AudioGroup group;
        float volume;
        bool loop;
        double position;
    };

    std::unordered_map<VoiceId, Voice> voices_;
    VoiceId nextId_ = kNoVoice + 1;
    AudioMix mix_;
    bool paused_ = false;
};

}  // namespace engine
