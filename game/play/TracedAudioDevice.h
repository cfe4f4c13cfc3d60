/*
 * Puts a listener in front of an audio device without changing what it plays. Play alone does more
 * than forward; the other overrides pass their arguments to inner_ and return its answer, so
 * voices, volumes and the pause state live in the wrapped device and not here.
 */
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "engine/audio/AudioDevice.h"

namespace game {

// An audio device that tells someone about every sound it starts, and
// otherwise hands everything to the device it wraps.
class TracedAudioDevice final : public engine::AudioDevice {
public:
    using Listener = std::function<void(std::string_view clipName)>;

    // Takes sole ownership of `inner`, which must not be null: no call tests it.
    explicit TracedAudioDevice(std::unique_ptr<engine::AudioDevice> inner)
        : inner_(std::move(inner)) {}
    // Replaces the previous listener; an empty one turns reporting off. Whatever it captures must
    // stay alive while sounds can still start.
    void SetListener(Listener listener) { listener_ = std::move(listener); }

    engine::VoiceId Play(std::shared_ptr<const engine::AudioClip> clip, engine::AudioGroup group,
                         float volume, bool loop) override;
    void Stop(engine::VoiceId v) override { inner_->Stop(v); }
    bool IsPlaying(engine::VoiceId v) const override { return inner_->IsPlaying(v); }
    void SetVolume(engine::VoiceId v, float volume) override { inner_->SetVolume(v, volume); }
    void SetMasterVolume(float v) override { inner_->SetMasterVolume(v); }
    void SetGroupVolume(engine::AudioGroup g, float v) override { inner_->SetGroupVolume(g, v); }
    void SetGroupMuted(engine::AudioGroup g, bool m) override { inner_->SetGroupMuted(g, m); }
    float MasterVolume() const override { return inner_->MasterVolume(); }
    float GroupVolume(engine::AudioGroup g) const override { return inner_->GroupVolume(g); }
    bool GroupMuted(engine::AudioGroup g) const override { return inner_->GroupMuted(g); }
    void SetPaused(bool p) override { inner_->SetPaused(p); }
    bool Paused() const override { return inner_->Paused(); }
    void Update(double dt) override { inner_->Update(dt); }

private:
    std::unique_ptr<engine::AudioDevice> inner_;
    Listener listener_;
};

}  // namespace game
