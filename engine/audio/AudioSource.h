#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/scene/Component.h"

namespace engine {

// Plays one clip at a time through the world's AudioDevice service. A source
// counts as playing from the moment Play returns; playing it again while it
// plays changes nothing, so a sound asked for every frame is never
// restarted. With no device (or before one is set) the source keeps time on
// the frame clock instead and stops playing once its clip's length has
// passed, so game logic that asks isPlaying() runs the same with or without
// sound.
//
// The loop flag and the group are read when a playback starts: changing them
// while it plays takes effect at the next Play. A disabled or destroyed
// source stops its sound. The device must not be replaced while sources play.
class AudioSource final : public Component {
public:
    [[nodiscard]] const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    // Changing the clip stops what is playing.
    void SetClip(std::shared_ptr<const AudioClip> clip);

    // 0..1, clamped (NaN reads as 0); applies at once to a playing sound.
    [[nodiscard]] float volume() const { return volume_; }
    void SetVolume(float volume);

    [[nodiscard]] bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }

    [[nodiscard]] AudioGroup group() const { return group_; }
    void SetGroup(AudioGroup group) { group_ = group; }

    // Plays when enabled (when its object becomes active).
    [[nodiscard]] bool playOnEnable() const { return playOnEnable_; }
    void SetPlayOnEnable(bool play) { playOnEnable_ = play; }

    // Starts the clip from its beginning unless it is playing. No clip: nothing.
    void Play();
    // As Play, first setting the loop flag, but only when not playing: a
    // sound that plays keeps its loop flag too.
    void Play(bool loop);
    void Stop();
    [[nodiscard]] bool isPlaying() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    [[nodiscard]] AudioDevice* device() const;

    std::shared_ptr<const AudioClip> clip_;
    float volume_ = 1.0f;
    bool loop_ = false;
    AudioGroup group_ = AudioGroup::Effects;
    bool playOnEnable_ = false;

    bool started_ = false;      // a playback was started and not stopped
    VoiceId voice_ = kNoVoice;  // its voice when a device plays it
    bool startedLooping_ = false;
    double startTime_ = 0.0;  // frame clock, seconds
};

}  // namespace engine
