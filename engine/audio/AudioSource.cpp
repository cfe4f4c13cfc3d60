/*
 * Plays one clip at a time through the world's AudioDevice and keeps the voice id it returns. When
 * Play gets no voice, the world clock times the sound instead, so isPlaying still turns false at
 * the clip's end. Disabling or destroying the source stops it.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

AudioDevice* AudioSource::device() const {
    return world().GetService<AudioDevice>();
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    if (clip == clip_) return;
    // Stops before the swap because isPlaying reads clip_ without a null check while started_ is
    // set.
    Stop();
    clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    if (voice_ != kNoVoice) {
        if (AudioDevice* d = device()) d->SetVolume(voice_, volume_);
    }
}

void AudioSource::Play() {
    if (!clip_ || isPlaying()) return;
    started_ = true;
    startedLooping_ = loop_;
    startTime_ = world().clock().time();
    AudioDevice* d = device();
    voice_ = d ? d->Play(clip_, group_, volume_, loop_) : kNoVoice;
}

void AudioSource::Play(bool loop) {
    // Returns before loop_ changes, so a sound still playing keeps its setting.
    if (isPlaying()) return;
    loop_ = loop;
    Play();
}

void AudioSource::Stop() {
    if (voice_ != kNoVoice) {
        if (AudioDevice* d = device()) d->Stop(voice_);
    }
    voice_ = kNoVoice;
    started_ = false;
}

bool AudioSource::isPlaying() const {
    if (!started_) return false;
    if (voice_ != kNoVoice) {
        const AudioDevice* d = device();
        return d && d->IsPlaying(voice_);
    }
    if (startedLooping_) return true;
    // The device's rule too: less than half a sample left is the end.
    const double end = clip_->LengthSeconds() - 0.5 / clip_->SampleRate();
    // A one-second clip at 8000 frames per second ends here after 0.9999375 seconds.
    return world().clock().time() - startTime_ < end;
}

void AudioSource::OnEnable() {
    if (playOnEnable_) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

}  // namespace engine
