#pragma once

#include <array>
#include <future>
#include <memory>
#include <optional>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundName.h"

namespace engine {

// The synthesised sounds, begun on worker threads the moment the bank is
// made, so that start-up can do other work meanwhile (open a window) and the
// scene that wants them finds them made; or, for a device that plays
// nothing, made only if something ever reads their samples. Put in the world
// as a service; without one, scenes make them on the spot
// (Synthesiser::MakeAll). The clips are the same bytes every way. Main
// thread only.
class SoundBank {
public:
    enum class Making {
        AtOnce,       // on worker threads from now on
        OnFirstRead,  // each clip's samples when a device first reads them
    };
    explicit SoundBank(Making making = Making::AtOnce);
    // Waits for a synthesis still under way: a few tens of ms at most.
    ~SoundBank();
    SoundBank(const SoundBank&) = delete;
    SoundBank& operator=(const SoundBank&) = delete;

    using Clips = std::array<std::shared_ptr<const AudioClip>, kSoundNameCount>;
    // Entry i is Synthesiser::Make(SoundName(i)); waits for those not made yet.
    [[nodiscard]] const Clips& All();

private:
    std::future<Clips> making_;
    std::optional<Clips> clips_;
};

}  // namespace engine
