#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/Screen.h"
#include "engine/ui/KeyRouter.h"
#include "engine/ui/PointerRouter.h"

namespace engine {

// A played game written down so that a headless run plays it again exactly:
// how the run started (seed, tick count, longest step, screen, the store's
// values), then for every frame the wall time it used and the pointer events
// delivered in it. Text, one frame a line:
//
//   deskbound-replay 1
//   version 0.1.0
//   seed 1234
//   ticks 1735100000000
//   max-step 0.1
//   data 0123456789abcdef
//   screen 1280 720                  pixels; then, unless 1 and none, the
//                                    pixels per point and the safe insets
//                                    in points (top right bottom left)
//   option hints on                  how the front end set the game up (plain words)
//   store <a line of the store file, as it stands>
//   frames
//   16667 d0:640,586 u0:640,586      microseconds, then events: d/m/u<pointer>:<x>,<y>
//   16667 w-1:640,586,120            the wheel: w<pointer>:<x>,<y>,<pixels>
//   16667 p kPause                   a frame the clock was paused in, a key delivered
//   16667 bcv-accept                 a press an automatic player made in the frame
//   16667 vrender_quality=1          a value the platform stored after the frame
//   s 800 600                        the screen from the next frame on (as "screen")
//   end
//
// A recording cut short (a crash) has no "end"; it plays as far as it goes.
class InputRecording {
public:
    static constexpr int kFormatVersion = 1;
    static constexpr std::size_t kMaxFileBytes = 64u << 20;
    static constexpr std::size_t kMaxLineBytes = 64u << 10;
    static constexpr std::uint32_t kMaxFrameMicroseconds = 10'000'000;
    static constexpr std::size_t kMaxEventsPerFrame = 4096;
    static constexpr std::size_t kMaxStoreLines = 10'000;
    static constexpr std::size_t kMaxOptions = 64;
    // Navigation tiles swapped per frame in a recorded game and its replay:
    // paced by frames, not time, so both swap in the same frames. Four keeps a
    // size-64 expansion under a third of a second at 60 frames a second.
    static constexpr int kNavTilesPerFrame = 4;

    struct Event {
        PointerRouter::Kind kind = PointerRouter::Kind::Down;
        int pointerId = 0;
        glm::vec2 position{0.0f};
        float amount = 0.0f;  // the wheel's pixels
        friend bool operator==(const Event&, const Event&) = default;
    };
    // The screen a game was shown on: what its layout was made from.
    struct ScreenShape {
        int width = 0;  // pixels, 1..16384
        int height = 0;
        float pixelRatio = 1.0f;  // 0.25..16
        Screen::Insets safe;      // points, 0..16384 each
        friend bool operator==(const ScreenShape&, const ScreenShape&) = default;
    };
    struct Frame {
        std::uint32_t microseconds = 0;
        bool paused = false;
        // A new screen from this frame on; none while its width is 0.
        ScreenShape screen;
        std::vector<Event> events;
        std::vector<KeyRouter::Key> keys;  // delivered after the pointer events
        // Buttons an automatic player (a script, --autoplay) pressed in the
        // frame, by name: its clicks are among the events, its own record of
        // them is not, so a replay tells them again. Printable, 1..64 bytes.
        std::vector<std::string> presses;
        // Values the platform stored after the frame (the window's render
        // quality): not the game's doing, so a replay stores them itself.
        std::vector<std::pair<std::string, int>> stored;
        friend bool operator==(const Frame&, const Frame&) = default;
    };

    // Thrown by Parse and Load with one line: "<file>:<line>: <problem>".
    class Error : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    std::string version;
    std::uint64_t seed = 0;
    std::uint64_t tickBase = 0;
    double maxStep = 0.1;    // seconds, 0.001..1
    std::string dataDigest;  // of the data files played with; may be empty
    ScreenShape screen;
    // The game's set-up that a replay must share (name, value; both plain
    // words, see IsPlainKey), in order; a name once.
    std::vector<std::pair<std::string, std::string>> options;
    std::vector<std::string> store;  // the store file's lines, as the store writes them
    bool complete = false;           // the "end" line was there

    // The frames are kept as their text, a few bytes each, and read back one
    // at a time: a recording's millions of frames never sit in memory as
    // objects (tens of bytes each, before their events).
    void AddFrame(const Frame& frame);
    [[nodiscard]] std::size_t frameCount() const { return frameCount_; }
    // Every frame at once, for tests and tools; a replay reads them in turn.
    [[nodiscard]] std::vector<Frame> Frames() const;

    // Reads the frames in order; the recording must outlive it.
    class FrameReader {
    public:
        explicit FrameReader(const InputRecording& recording) : text_(recording.frameText_) {}
        // The next frame into `frame`; false after the last.
        bool Next(Frame& frame);

    private:
        std::string_view text_;
        std::size_t at_ = 0;
    };

    // Everything up to and including "frames".
    [[nodiscard]] std::string Header() const;
    // A frame's lines: a screen line when it changes the size, then its own.
    [[nodiscard]] static std::string FrameLines(const Frame& frame);
    [[nodiscard]] std::string Serialize() const;

    // `name` names the text in errors.
    [[nodiscard]] static InputRecording Parse(std::string_view text, const std::string& name);
    // Reads at most kMaxFileBytes, never waiting on a FIFO or a device.
    [[nodiscard]] static InputRecording Load(const std::filesystem::path& file);

    // Keys the platform may store that a recording can carry: letters,
    // digits and "_.-", 1..64 of them.
    [[nodiscard]] static bool IsPlainKey(std::string_view key);
    // The value of a set-up option, or empty when the recording has none.
    [[nodiscard]] std::string_view Option(std::string_view name) const;

    // A short digest of every *.json file in a folder (names and contents),
    // so a replay can tell it runs on other data than the recording did.
    // Only regular files of at most maxFileBytes are read; anything else
    // (a FIFO, a link to a device) counts by its name alone, without waiting.
    [[nodiscard]] static std::string DigestFolder(const std::filesystem::path& folder,
                                                  std::size_t maxFileBytes = 1u << 20);

private:
    static InputRecording parse(std::string text, const std::string& name);

    std::string frameText_;  // the frame lines, checked, without "end"
    std::size_t frameCount_ = 0;
};

}  // namespace engine
