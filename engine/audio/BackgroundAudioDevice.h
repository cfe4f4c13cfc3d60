#pragma once

#include <functional>
#include <memory>
#include <thread>
#include <unordered_map>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/NullAudioDevice.h"

namespace engine {

// A sound device opened on a worker thread, because opening one can take a
// tenth of a second or more (a driver probing for cards that are not there,
// a sound server slow to answer), which the first frame need not wait for.
// Until the device is there, voices keep time on a NullAudioDevice; the
// first Update after it has come takes it up: volumes, mutes and the pause
// carry over, loops still playing start on it, and one-shots started less
// than kLateStartSeconds before start too. Older one-shots are dropped (they
// would be heard too late) and read as not playing from then on. When no
// device could be opened the voices go on keeping time in silence.
// Main thread only, like every device; ids are never reused.
class BackgroundAudioDevice final : public AudioDevice {
public:
    // Made on the main thread from what the worker found: the device, or
    // nullptr when none could be opened.
    using Finish = std::function<std::unique_ptr<AudioDevice>()>;
    // Runs on the worker: only what may run beside the main thread.
    using Open = std::function<Finish()>;

    static constexpr double kLateStartSeconds = 0.2;

    // Starts `open` on a worker thread (here, where no thread can be had).
    // closeWaitSeconds (0..10): how long the destructor waits for an open
    // still under way before leaving it behind, so an open that never
    // returns cannot hold up the exit.
    explicit BackgroundAudioDevice(Open open, double closeWaitSeconds = 0.25);
    ~BackgroundAudioDevice() override;
    BackgroundAudioDevice(const BackgroundAudioDevice&) = delete;
    BackgroundAudioDevice& operator=(const BackgroundAudioDevice&) = delete;

    VoiceId Play(std::shared_ptr<const AudioClip> clip, AudioGroup group, float volume,
                 bool loop) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;
    void SetVolume(VoiceId voice, float volume) override;

    void SetMasterVolume(float volume) override { current().SetMasterVolume(volume); }
    void SetGroupVolume(AudioGroup group, float volume) override {
        current().SetGroupVolume(group, volume);
    }
    void SetGroupMuted(AudioGroup group, bool muted) override {
        current().SetGroupMuted(group, muted);
    }
    float MasterVolume() const override { return current().MasterVolume(); }
    float GroupVolume(AudioGroup group) const override { return current().GroupVolume(group); }
    bool GroupMuted(AudioGroup group) const override { return current().GroupMuted(group); }

    void SetPaused(bool paused) override { current().SetPaused(paused); }
    bool Paused() const override { return current().Paused(); }

    // Takes up the device once it has come, then lets the current one keep time.
    void Update(double dtSeconds) override;

    // Waits up to `seconds` (0..10) for the worker and takes up what it
    // found. True once settled, with or without a device.
    bool WaitUntilSettled(double seconds);
    [[nodiscard]] bool settled() const { return settled_; }
    // The opened device once taken up; nullptr before, or when there is none.
    [[nodiscard]] AudioDevice* opened() const { return opened_.get(); }

private:
    struct Shared;
    struct Early {
        std::shared_ptr<const AudioClip> clip;
        AudioGroup group;
        float volume;
        bool loop;
    };

    AudioDevice& current() {
        if (opened_) return *opened_;
        return standIn_;
    }
    [[nodiscard]] const AudioDevice& current() const {
        if (opened_) return *opened_;
        return standIn_;
    }
    void settle(Finish finish);
    void forgetEnded();

    std::shared_ptr<Shared> shared_;  // with the worker, which may outlive this
    std::thread worker_;
    double closeWait_;
    NullAudioDevice standIn_;
    std::unique_ptr<AudioDevice> opened_;
    bool settled_ = false;
    std::unordered_map<VoiceId, VoiceId> inner_;  // this device's ids to the current one's
    std::unordered_map<VoiceId, Early> early_;    // voices started before settling
    VoiceId nextId_ = kNoVoice + 1;
};

}  // namespace engine
