/*
 * Tells the listener a clip's name, then starts the clip on the wrapped device; the move empties
 * `clip`, so the order matters.
 */
#include "game/play/TracedAudioDevice.h"

#include "engine/audio/AudioClip.h"

namespace game {

engine::VoiceId TracedAudioDevice::Play(std::shared_ptr<const engine::AudioClip> clip,
                                        engine::AudioGroup group, float volume, bool loop) {
    if (clip && listener_) listener_(clip->Name());
    return inner_->Play(std::move(clip), group, volume, loop);
}

}  // namespace game
