#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMix.h"

namespace engine {

// The browser's mixer: Emscripten's OpenAL over Web Audio, one AL source per
// voice, more sources made as voices pile up. Clips are uploaded once as
// 16-bit buffers and kept while a clip is alive. Browsers hold Web Audio
// back until the player first taps or clicks; voices started before that
// count as playing and are heard from then on.
class OpenAlAudioDevice final : public AudioDevice {
public:
    // nullptr when no OpenAL context can be had; `whyNot`, when given, gets
    // one line saying why.
    static std::unique_ptr<OpenAlAudioDevice> Open(std::string* whyNot = nullptr);
    // The real device, or else a NullAudioDevice, so that the game runs
    // silent rather than failing.
    static std::unique_ptr<AudioDevice> OpenOrSilent(std::string* whyNot = nullptr);

private:
    struct Key {};

public:
    OpenAlAudioDevice(Key, ALCdevice* device, ALCcontext* context);
    ~OpenAlAudioDevice() override;
    OpenAlAudioDevice(const OpenAlAudioDevice&) = delete;
    OpenAlAudioDevice& operator=(const OpenAlAudioDevice&) = delete;

    VoiceId Play(std::shared_ptr<const AudioClip> clip, AudioGroup group, float volume,
                 bool loop) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;
    void SetVolume(VoiceId voice, float volume) override;

    void SetMasterVolume(float volume) override;
    void SetGroupVolume(AudioGroup group, float volume) override;
    void SetGroupMuted(AudioGroup group, bool muted) override;
    float MasterVolume() const override { return mix_.Master(); }
    float GroupVolume(AudioGroup group) const override { return mix_.Group(group); }
    bool GroupMuted(AudioGroup group) const override { return mix_.Muted(group); }

    void SetPaused(bool paused) override;
    bool Paused() const override { return paused_; }

    // Frees the buffers of clips that nobody else holds and nothing plays.
    void Update(double dtSeconds) override;

private:
    struct Buffer {
        std::shared_ptr<const AudioClip> clip;
        ALuint name = 0;
    };
    struct Voice {
        ALuint source = 0;
        VoiceId id = kNoVoice;
        AudioGroup group = AudioGroup::Effects;
        float volume = 0.0f;
        const AudioClip* clip = nullptr;
    };

    ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip);
    Voice* FreeVoice();
    [[nodiscard]] const Voice* Find(VoiceId voice) const;
    [[nodiscard]] bool SourceBusy(ALuint source) const;
    void ApplyVolume(const Voice& voice) const;
    void ApplyAllVolumes() const;

    ALCdevice* device_;
    ALCcontext* context_;
    std::unordered_map<const AudioClip*, Buffer> buffers_;
    std::vector<Voice> voices_;
    VoiceId nextId_ = kNoVoice + 1;
    AudioMix mix_;
    bool paused_ = false;
};

}  // namespace engine
