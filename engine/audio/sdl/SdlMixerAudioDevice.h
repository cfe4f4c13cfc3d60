#pragma once

#include <SDL2/SDL_mixer.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMix.h"

namespace engine {

// The real mixer: SDL_mixer, one Mix channel per voice, more channels
// allocated as voices pile up. Clips are converted once to the opened output
// format and kept while a clip is alive. Only one can be open at a time,
// because SDL_mixer's channels are global.
class SdlMixerAudioDevice final : public AudioDevice {
public:
    struct Options {
        int sampleRate = 44100;   // Hz, 8000..192000; the device may pick another
        int bufferFrames = 1024;  // frames per mix, 256..8192: latency against load
    };

    // nullptr when no sound device can be opened (or one is open already);
    // `whyNot`, when given, gets one line saying why.
    static std::unique_ptr<SdlMixerAudioDevice> Open(const Options& options,
                                                     std::string* whyNot = nullptr);
    // The real device, or else a NullAudioDevice, so that the game runs
    // silent rather than failing.
    static std::unique_ptr<AudioDevice> OpenOrSilent(const Options& options,
                                                     std::string* whyNot = nullptr);
    // As OpenOrSilent, but the slow part, opening the output, runs on a
    // worker thread (a BackgroundAudioDevice), so nobody waits for it; SDL's
    // audio subsystem is still started here, on the calling (main) thread.
    // Without a device the log gets one warning saying why, once it is known.
    static std::unique_ptr<AudioDevice> OpenInBackground(const Options& options);

private:
    struct Key {};  // only Open makes one

public:
    SdlMixerAudioDevice(Key, int rate, std::uint16_t format, int channels);
    ~SdlMixerAudioDevice() override;
    SdlMixerAudioDevice(const SdlMixerAudioDevice&) = delete;
    SdlMixerAudioDevice& operator=(const SdlMixerAudioDevice&) = delete;

    // kNoVoice for a null clip or when the mixer cannot take another voice.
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

    // Frees converted clips that nobody else holds and nothing plays.
    void Update(double dtSeconds) override;

    // The opened output: frames per second and channels.
    int OutputRate() const { return rate_; }
    int OutputChannels() const { return outChannels_; }

private:
    struct ChunkFree {
        void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
    };
    struct Converted {
        std::shared_ptr<const AudioClip> clip;
        std::vector<std::uint8_t> bytes;  // the chunk points into these
        std::unique_ptr<Mix_Chunk, ChunkFree> chunk;
    };
    struct Channel {
        VoiceId voice = kNoVoice;
        AudioGroup group = AudioGroup::Effects;
        float volume = 0.0f;
        const AudioClip* clip = nullptr;
    };

    Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip);
    int FreeChannel();
    int ChannelOf(VoiceId voice) const;
    void ApplyVolume(int channel) const;
    void ApplyAllVolumes() const;

    int rate_;
    std::uint16_t format_;
    int outChannels_;
    std::unordered_map<const AudioClip*, Converted> converted_;
    std::vector<Channel> channels_;  // index = Mix channel
    std::unordered_map<VoiceId, int> voiceChannels_;
    VoiceId nextId_ = kNoVoice + 1;
    AudioMix mix_;
    bool paused_ = false;
};

}  // namespace engine
