#pragma once

#include <filesystem>
#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {

// Writes a clip as a 16-bit PCM WAV file, for listening to and inspecting
// generated sounds outside the game.
class WavWriter {
public:
    // Float samples are clamped to -1..1. The file is written beside `path`
    // and renamed over it, so a failed write leaves any old file whole.
    // Returns false and fills `error` (when given) with one line naming the
    // path if the file cannot be written.
    static bool Write(const AudioClip& clip, const std::filesystem::path& path,
                      std::string* error = nullptr);
};

}  // namespace engine
