/*
 * Fills the clip table by one of three routes, lazy clips, a background task or a blocking call,
 * and keeps it for later reads.
 */
#include "engine/audio/SoundBank.h"

#include <system_error>

#include "engine/audio/Synthesiser.h"

namespace engine {

SoundBank::SoundBank(Making making) {
    if (making == Making::OnFirstRead) {
        Clips clips;
        for (std::size_t i = 0; i < kSoundNameCount; ++i) {
            clips[i] = Synthesiser::MakeOnFirstRead(static_cast<SoundName>(i));
        }
        clips_ = std::move(clips);
        return;
    }
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
    try {
        making_ = std::async(std::launch::async, &Synthesiser::MakeAll);
    } catch (const std::system_error&) {
        // No thread to be had: All makes them when asked.
    }
#endif
}

SoundBank::~SoundBank() {
    // Unlike get(), wait() does not rethrow a failed synthesis, which would end the program from a
    // destructor.
    if (making_.valid()) making_.wait();
}

const SoundBank::Clips& SoundBank::All() {
    // get() empties the future even when it rethrows, so a call after a failure synthesises again
    // on this thread.
    if (!clips_) clips_ = making_.valid() ? making_.get() : Synthesiser::MakeAll();
    return *clips_;
}

}  // namespace engine
