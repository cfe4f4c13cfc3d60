#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/InputRecording.h"
#include "engine/core/Event.h"
#include "engine/core/Lifetime.h"
#include "engine/core/PosixFileSystem.h"

namespace engine {

class World;

// Records the game as it is played, through the two places everything a
// frame depends on flows: the clock's step and the pointer
// and keys' deliveries. Each frame's wall time is rounded to whole microseconds before
// the game uses it, so what is written is exactly what was played. Lines go
// to the files as frames end, flushed about once a second, so a crash still
// leaves a recording that plays up to it.
//
// Each file is written as the store's are: a new temporary beside it, made
// exclusively and never through a link, renamed over the old name at once.
// So a link planted in the file's place is replaced, not written through,
// and a FIFO or a device there is left alone (that file is lost).
class InputRecorder {
public:
    // `start` holds the seed, tick base, version, data digest and stored
    // values; the screen and the longest step are read at the first frame.
    // Each file is replaced at the first frame; one that cannot be written
    // is left out, its loss in errors(). The world's clock and routers must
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
    // A press an automatic player made in the frame under way, by its
    // button's name; the frame's line carries it for a replay to tell.
    void NotePress(std::string_view name);
    // Writes the last frame and the end line, closes every file and lets go
    // of the hooks; the destructor does it otherwise.
    void Finish();
    // One line for each file that could not be written (or finished): what
    // was lost and why. Complete after Finish.
    [[nodiscard]] const std::vector<std::string>& errors() const { return errors_; }

private:
    struct Output {
        std::filesystem::path path;
        std::unique_ptr<FileSystem::OutputFile> file;
        std::string buffer;  // lines not yet handed to the file
        std::size_t bytes = 0;
    };

    double step(double realSeconds);
    [[nodiscard]] bool room() const;
    void open();
    void write(std::string_view text);
    void writePendingFrame();
    void flush();
    void lose(Output& out, std::string_view step, const std::error_code& ec);

    World* world_;
    PosixFileSystem disk_;
    InputRecording start_;
    std::vector<std::filesystem::path> files_;  // until the first frame opens them
    std::vector<std::unique_ptr<Output>> outputs_;
    std::optional<InputRecording::Frame> pending_;
    InputRecording::ScreenShape screen_;
    std::size_t framesWritten_ = 0;
    bool full_ = false;
    bool finished_ = false;
    std::vector<std::string> errors_;
    std::vector<std::string> platformKeys_;
    LifetimeHandle lifetime_ = std::make_shared<Lifetime>();
    HandlerId storeHandler_{};
};

}  // namespace engine
