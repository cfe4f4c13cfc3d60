#pragma once

#include <array>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundName.h"

namespace engine {

// Makes the game's sounds in code, so nothing is shipped or loaded. Output is
// mono float at kSampleRate and the same bytes on every run. One-shots last
// 0.1 to 2 s and start and end in silence; loops last 2 to 8 s and join end
// to start without a click. Every peak stays at or below 0.9 full scale.
class Synthesiser {
public:
    static constexpr int kSampleRate = 44100;

    static std::shared_ptr<const AudioClip> Make(SoundName name);
    // The same clip, its samples made only when first read (AudioClip::OnFirstRead).
    static std::shared_ptr<const AudioClip> MakeOnFirstRead(SoundName name);
    // The frames of Make(name), known without making it.
    static std::size_t FrameCount(SoundName name);

    // Entry i is Make(SoundName(i)).
    static std::array<std::shared_ptr<const AudioClip>, kSoundNameCount> MakeAll();
};

}  // namespace engine
