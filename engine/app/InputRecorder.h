#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/InputRecording.h"
#include "engine/core/Event.h"
#include "engine/core/Lifetime.h"

namespace engine {

class World;

// Records the game as it is played, through the two places everything a
// frame depends on flows: the clock's step and the pointer
// and keys' deliveries. Each frame's wall time is rounded to whole microseconds before
// the game uses it, so what is written is exactly what was played. Lines go
// to the files as frames end, flushed about once a second, so a crash still
// leaves a recording that plays up to it.
class InputRecorder {
public:
    // `start` holds the seed, tick base, version, data digest and stored
    // values; the screen and the longest step are read at the first frame.
    // Each file is replaced at the first frame; one that cannot be written
    // gets one warning and is left out. The world's clock and routers must
    // outlive the recorder.
    // platformKeys: stored values the platform writes itself, outside the
    // game's frames (plain keys only, see InputRecording::IsPlainKey).
    InputRecorder(World& world, InputRecording start, std::vector<std::filesystem::path> files,
                  std::vector<std::string> platformKeys = {});
    // Writes the last frame and the end line, and lets go of the hooks.
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    [[nodiscard]] std::size_t framesWritten() const { return framesWritten_; }

private:
    struct Output {
        std::filesystem::path path;
        std::ofstream stream;
        std::size_t bytes = 0;
    };

    double step(double realSeconds);
    [[nodiscard]] bool room() const;
    void open();
    void write(std::string_view text);
    void writePendingFrame();

    World* world_;
    InputRecording start_;
    std::vector<std::filesystem::path> files_;  // until the first frame opens them
    std::vector<std::unique_ptr<Output>> outputs_;
    std::optional<InputRecording::Frame> pending_;
    InputRecording::ScreenShape screen_;
    std::size_t framesWritten_ = 0;
    bool full_ = false;
    std::vector<std::string> platformKeys_;
    LifetimeHandle lifetime_ = std::make_shared<Lifetime>();
    HandlerId storeHandler_{};
};

}  // namespace engine
