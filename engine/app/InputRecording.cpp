/*
 * Turns a recorded game into lines of text and reads them back under strict checks. Writing goes
 * through Header, then FrameLines for each frame, and Serialize joins the two. Reading goes
 * through Load or Parse into one private parser, which walks the text line by line, throws Error
 * at the first problem and keeps the frames as the text it has just checked. FrameReader later
 * parses that same text again, one frame at a time, and ignores the parse results because bad
 * lines were refused before. Each writer here has a reader that must accept what it writes, so a
 * change to the format has to be made in both.
 */
#include "engine/app/InputRecording.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <system_error>

#include <fmt/format.h>

#include "engine/core/OneLine.h"
#include "engine/core/PosixFileSystem.h"

namespace engine {

namespace {

constexpr std::string_view kMagic = "deskbound-replay";
constexpr int kMaxScreenSide = 16384;
// Checked as a double before the narrowing to float, so a converted coordinate is finite and of
// bounded size.
constexpr float kMaxCoordinate = 1.0e7f;

// The letters are the ones parseEvent switches on. They must stay clear of 'v', 'k' and 'b', which
// parseFrameWords tests first and takes for other kinds of word.
char kindLetter(PointerRouter::Kind kind) {
    switch (kind) {
        case PointerRouter::Kind::Down:
            return 'd';
        case PointerRouter::Kind::Move:
            return 'm';
        case PointerRouter::Kind::Up:
            return 'u';
        case PointerRouter::Kind::Wheel:
            return 'w';
    }
    return 'd';
}

struct KeyName {
    KeyRouter::Key key;
    std::string_view name;
};
// Both directions use this one table: keyName writes the name and parseKey looks it up, matching
// case exactly. A key needs a row here to come back from a recording as itself, and renaming one
// makes recordings that hold the old name fail to parse.
constexpr KeyName kKeyNames[] = {
    {KeyRouter::Key::Escape, "Escape"},
    {KeyRouter::Key::Enter, "Enter"},
    {KeyRouter::Key::Backspace, "Backspace"},
    {KeyRouter::Key::Space, "Space"},
    {KeyRouter::Key::P, "P"},
    {KeyRouter::Key::Pause, "Pause"},
};

std::string_view keyName(KeyRouter::Key key) {
    for (const KeyName& k : kKeyNames) {
        if (k.key == key) return k.name;
    }
    return "Escape";
}

bool parseKey(std::string_view s, KeyRouter::Key& key) {
    for (const KeyName& k : kKeyNames) {
        if (k.name == s) {
            key = k.key;
            return true;
        }
    }
    return false;
}

// Splits on single spaces; empty pieces are kept so that stray spaces fail.
std::vector<std::string_view> words(std::string_view line) {
    // The result has at least one piece, even for an empty line, so callers may read w[0] without
    // a check. "a  b" gives "a", "" and "b", and the empty middle piece is then refused by
    // whichever parser gets it.
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t space = line.find(' ', start);
        // With no space left, the count is far larger than the line and substr cuts it to what
        // remains, which yields the last word.
        out.push_back(line.substr(start, space - start));
        if (space == std::string_view::npos) break;
        start = space + 1;
    }
    return out;
}

// The number must fill the whole word: "12x", "+5" and a value too large for Int all fail, and so
// does "-1" for an unsigned type. `out` may already hold the leading digits when this returns
// false, so callers must not use it then.
template <typename Int>
bool parseInt(std::string_view s, Int& out) {
    if (s.empty()) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// strtod rather than from_chars: the browser's library has no floating from_chars.
bool parseDouble(std::string_view s, double& out) {
    // The copy gives strtod the terminating null that a view into a longer line lacks. Comparing
    // `end` with the copy's end refuses trailing characters, and isfinite refuses "inf", "nan" and
    // numbers that overflow.
    if (s.empty() || s.size() > 64) return false;
    const std::string copy(s);
    char* end = nullptr;
    out = std::strtod(copy.c_str(), &end);
    return end == copy.c_str() + copy.size() && std::isfinite(out);
}

bool parseCoordinate(std::string_view s, float& out) {
    double d = 0.0;
    if (!parseDouble(s, d) || std::abs(d) > kMaxCoordinate) return false;
    out = static_cast<float>(d);
    return true;
}

// Reads one pointer event. For "w-1:640,586,120" the colon is at 3 and the first comma at 7, so
// the id is "-1", x is "640" and the rest is "586,120", which the wheel branch splits into y and
// the amount. On failure `e` may be half filled, so the caller must drop it.
bool parseEvent(std::string_view s, InputRecording::Event& e) {
    if (s.size() < 2) return false;
    switch (s[0]) {
        case 'd':
            e.kind = PointerRouter::Kind::Down;
            break;
        case 'm':
            e.kind = PointerRouter::Kind::Move;
            break;
        case 'u':
            e.kind = PointerRouter::Kind::Up;
            break;
        case 'w':
            e.kind = PointerRouter::Kind::Wheel;
            break;
        default:
            return false;
    }
    const std::size_t colon = s.find(':');
    const std::size_t comma = s.find(',');
    // Requiring the comma after the colon keeps the length comma - colon - 1 below from wrapping
    // round.
    if (colon == std::string_view::npos || comma == std::string_view::npos || comma < colon) {
        return false;
    }
    std::string_view y = s.substr(comma + 1);
    e.amount = 0.0f;
    // Only the wheel carries a third number, and it must have one. For the other kinds a second
    // comma stays in y and makes parseCoordinate fail.
    if (e.kind == PointerRouter::Kind::Wheel) {
        const std::size_t second = y.find(',');
        if (second == std::string_view::npos || !parseCoordinate(y.substr(second + 1), e.amount)) {
            return false;
        }
        y = y.substr(0, second);
    }
    return parseInt(s.substr(1, colon - 1), e.pointerId) &&
           parseCoordinate(s.substr(colon + 1, comma - colon - 1), e.position.x) &&
           parseCoordinate(y, e.position.y);
}

// "W H" or "W H RATIO TOP RIGHT BOTTOM LEFT", from w[first] on.
bool parseScreen(const std::vector<std::string_view>& w, std::size_t first,
                 InputRecording::ScreenShape& out) {
    // Unsigned, so w must hold at least `first` words. Callers pass 1, and words() returns at
    // least one piece. "screen 1280 720" gives n = 2.
    const std::size_t n = w.size() - first;
    if (n != 2 && n != 7) return false;
    // Filled aside and copied to `out` only once everything has passed, so a refused line leaves
    // the caller's shape as it was.
    InputRecording::ScreenShape s;
    if (!parseInt(w[first], s.width) || !parseInt(w[first + 1], s.height) || s.width < 1 ||
        s.height < 1 || s.width > kMaxScreenSide || s.height > kMaxScreenSide) {
        return false;
    }
    // The order is ratio, top, right, bottom, left, as screenWords writes it. The limits are
    // tested on the doubles, before they are narrowed to float.
    if (n == 7) {
        double v[5];
        for (int i = 0; i < 5; ++i) {
            if (!parseDouble(w[first + 2 + i], v[i])) return false;
        }
        if (v[0] < 0.25 || v[0] > 16.0) return false;
        for (int i = 1; i < 5; ++i) {
            if (v[i] < 0.0 || v[i] > kMaxScreenSide) return false;
        }
        s.pixelRatio = static_cast<float>(v[0]);
        s.safe = {static_cast<float>(v[1]), static_cast<float>(v[2]), static_cast<float>(v[3]),
                  static_cast<float>(v[4])};
    }
    out = s;
    return true;
}

std::string screenWords(const InputRecording::ScreenShape& s) {
    std::string out = fmt::format("{} {}", s.width, s.height);
    // The short form is enough for the default ratio and insets, since parseScreen leaves those
    // defaults in place when it sees two words. Once either differs, all five numbers are written,
    // because parseScreen accepts no count between two and seven.
    if (s.pixelRatio != 1.0f || s.safe != Screen::Insets{}) {
        out += fmt::format(" {} {} {} {} {}", s.pixelRatio, s.safe.top, s.safe.right, s.safe.bottom,
                           s.safe.left);
    }
    return out;
}

constexpr std::size_t kMaxPressName = 64;

// A press's button name in one word: a space reads "%20", '%' "%25".
std::string escapePress(std::string_view name) {
    std::string out;
    for (const char c : name) {
        if (c == ' ') {
            out += "%20";
        } else if (c == '%') {
            out += "%25";
        } else {
            out += c;
        }
    }
    return out;
}

bool parsePress(std::string_view token, std::string& name) {
    name.clear();
    for (std::size_t i = 0; i < token.size(); ++i) {
        // Near the end of the token substr returns fewer than three characters, so a cut-off
        // escape such as "%2" matches neither form and falls through to the refusal. After a
        // match, i moves by two here and by one more in the loop.
        if (token.substr(i, 3) == "%20") {
            name += ' ';
            i += 2;
        } else if (token.substr(i, 3) == "%25") {
            name += '%';
            i += 2;
        } else if (token[i] > ' ' && token[i] <= '~' && token[i] != '%') {
            name += token[i];
        } else {
            return false;
        }
    }
    // The limit applies to the decoded name, so the escaped word in the line may be up to three
    // times as long.
    return !name.empty() && name.size() <= kMaxPressName;
}

// The words of one frame line after its time into `f`; the problem, or
// empty when the line is good.
std::string parseFrameWords(const std::vector<std::string_view>& w, InputRecording::Frame& f) {
    if (!parseInt(w[0], f.microseconds) || f.microseconds > InputRecording::kMaxFrameMicroseconds) {
        return "a frame starts with its time, 0..10000000 microseconds";
    }
    for (std::size_t i = 1; i < w.size(); ++i) {
        // The pause mark counts only directly after the time. A "p" further along falls through to
        // parseEvent, which refuses a one-character word.
        if (w[i] == "p" && i == 1) {
            f.paused = true;
            continue;
        }
        // One limit covers pointer events, keys, presses and stored values together: the 4096th
        // such word is accepted and the next one refused. The time and the pause mark don't count.
        if (f.events.size() + f.keys.size() + f.stored.size() + f.presses.size() >=
            InputRecording::kMaxEventsPerFrame) {
            return "too many events in a frame";
        }
        if (w[i].starts_with("v")) {
            const std::string_view token = w[i].substr(1);
            // The first '=' is the right one to split at, since a plain key cannot contain any.
            // "vrender_quality=1" gives the key "render_quality" and the value 1.
            const std::size_t eq = token.find('=');
            int value = 0;
            if (eq == std::string_view::npos || !InputRecording::IsPlainKey(token.substr(0, eq)) ||
                !parseInt(token.substr(eq + 1), value)) {
                return fmt::format("\"{}\" is not a stored value (v<key>=<int>)",
                                   w[i].substr(0, 40));
            }
            f.stored.emplace_back(std::string(token.substr(0, eq)), value);
            continue;
        }
        if (w[i].starts_with("k")) {
            KeyRouter::Key key{};
            if (!parseKey(w[i].substr(1), key)) {
                return fmt::format("\"{}\" is not a key the game answers to", w[i].substr(0, 40));
            }
            f.keys.push_back(key);
            continue;
        }
        if (w[i].starts_with("b")) {
            std::string name;
            if (!parsePress(w[i].substr(1), name)) {
                return fmt::format("\"{}\" is not a press (b<button>, 1..64 characters)",
                                   w[i].substr(0, 40));
            }
            f.presses.push_back(std::move(name));
            continue;
        }
        InputRecording::Event e;
        if (!parseEvent(w[i], e)) {
            return fmt::format(
                "\"{}\" is not a pointer event (d, m or u<id>:<x>,<y>; w<id>:<x>,<y>,<pixels>)",
                w[i].substr(0, 40));
        }
        f.events.push_back(e);
    }
    return {};
}

}  // namespace

// Writes the part of the text that the parser's Header state reads. An empty version becomes the
// word "unknown" and reads back as that word, while an empty digest leaves its line out and reads
// back empty. Options and store lines go out unescaped, so option names and values must be plain
// keys and a store entry must not contain a line break.
std::string InputRecording::Header() const {
    std::string out = fmt::format("{} {}\n", kMagic, kFormatVersion);
    out += fmt::format("version {}\n", version.empty() ? "unknown" : version);
    out += fmt::format("seed {}\nticks {}\nmax-step {}\n", seed, tickBase, maxStep);
    if (!dataDigest.empty()) out += fmt::format("data {}\n", dataDigest);
    out += fmt::format("screen {}\n", screenWords(screen));
    for (const auto& [name, value] : options) out += fmt::format("option {} {}\n", name, value);
    for (const std::string& line : store) out += "store " + line + "\n";
    out += "frames\n";
    return out;
}

// A screen width of 0 means no change, and then no "s" line is written. The reader sorts words by
// their letter, so only the order within one kind of word matters, except that the pause mark must
// come straight after the time.
std::string InputRecording::FrameLines(const Frame& f) {
    std::string out;
    if (f.screen.width > 0) out += fmt::format("s {}\n", screenWords(f.screen));
    out += fmt::format("{}", f.microseconds);
    if (f.paused) out += " p";
    for (const Event& e : f.events) {
        out +=
            fmt::format(" {}{}:{},{}", kindLetter(e.kind), e.pointerId, e.position.x, e.position.y);
        if (e.kind == PointerRouter::Kind::Wheel) out += fmt::format(",{}", e.amount);
    }
    for (KeyRouter::Key key : f.keys) out += fmt::format(" k{}", keyName(key));
    for (const std::string& name : f.presses) out += " b" + escapePress(name);
    for (const auto& [key, value] : f.stored) out += fmt::format(" v{}={}", key, value);
    out += '\n';
    return out;
}

// Without `complete` the text simply stops after the last frame, which the parser accepts as a
// recording cut short.
std::string InputRecording::Serialize() const {
    std::string out = Header();
    out += frameText_;
    if (complete) out += "end\n";
    return out;
}

// The frame is not checked here, so the caller must keep it within the limits that parsing
// enforces. Appending may move the text in memory, so no FrameReader made earlier may be used
// afterwards.
void InputRecording::AddFrame(const Frame& frame) {
    frameText_ += FrameLines(frame);
    ++frameCount_;
}

std::vector<InputRecording::Frame> InputRecording::Frames() const {
    std::vector<Frame> all;
    FrameReader reader(*this);
    // Moving from `f` is fine because Next resets it before filling it again.
    for (Frame f; reader.Next(f);) all.push_back(std::move(f));
    return all;
}

// Clears `frame` first, so nothing carries over from the frame before. A screen line fills only
// frame.screen and the loop goes on to the frame line that follows: "s 800 600" and then "16667"
// come back as one Frame with both set.
bool InputRecording::FrameReader::Next(Frame& frame) {
    frame = Frame{};
    // The text was checked whole when it was read: every line is good.
    while (at_ < text_.size()) {
        std::size_t newline = text_.find('\n', at_);
        // Also covers a last line with no newline: `at_` then ends one past the text, and the next
        // call returns false.
        if (newline == std::string_view::npos) newline = text_.size();
        const std::vector<std::string_view> w = words(text_.substr(at_, newline - at_));
        at_ = newline + 1;
        if (w[0] == "s") {
            (void)parseScreen(w, 1, frame.screen);
            continue;
        }
        (void)parseFrameWords(w, frame);
        return true;
    }
    return false;
}

// Copies the text because the private parse needs its own string, which it cuts down to the
// frames.
InputRecording InputRecording::Parse(std::string_view text, const std::string& name) {
    return parse(std::string(text), name);
}

// A small state machine: the magic line, the header up to "frames", the frame lines, then nothing
// after "end". `text` must stay unchanged during the loop, since `all`, `line` and the words are
// views into it.
InputRecording InputRecording::parse(std::string text, const std::string& shownName) {
    InputRecording r;
    int lineNumber = 0;
    // Names may come from anywhere: keep the error on one line.
    const std::string name = OneLine(shownName);
    // Captures lineNumber by reference, so the message names the line being read at the time of
    // the call. It throws, so the code after a call to it does not run.
    auto fail = [&](const std::string& problem) {
        throw Error(fmt::format("{}:{}: {}", name, lineNumber, problem));
    };
    std::size_t framesStart = 0;
    std::size_t framesEnd = 0;
    const std::string_view all = text;
    enum class Part { Magic, Header, Frames, Done } part = Part::Magic;
    bool haveSeed = false, haveTicks = false, haveScreen = false;
    std::size_t at = 0;
    while (at < text.size()) {
        ++lineNumber;
        const std::size_t newline = all.find('\n', at);
        // The unfinished line is dropped only among the frames. That includes an "end" without its
        // newline, which leaves `complete` false. In the magic line, in the header or after "end"
        // it is an error.
        if (newline == std::string_view::npos) {
            // A last line without its end was being written when the game stopped.
            if (part == Part::Frames) break;
            fail("the line has no end");
        }
        const std::string_view line = all.substr(at, newline - at);
        // Moved on before the line is handled, so the cases below can use `at` as the start of the
        // next line.
        at = newline + 1;
        if (line.size() > kMaxLineBytes) fail("the line is too long");
        const std::vector<std::string_view> w = words(line);
        switch (part) {
            case Part::Magic: {
                int format = 0;
                if (w.size() != 2 || w[0] != kMagic || !parseInt(w[1], format)) {
                    fail("not a Deskbound recording");
                }
                // Tested apart from the magic word, so a recording in another format gets a
                // message that names both numbers.
                if (format != kFormatVersion) {
                    fail(fmt::format("recording format {} is not {}", format, kFormatVersion));
                }
                part = Part::Header;
                break;
            }
            case Part::Header: {
                if (w.size() == 1 && w[0] == "frames") {
                    // Only these three are required. Without a max-step line the default of 0.1
                    // stays, and the version and digest stay empty.
                    if (!haveSeed || !haveTicks || !haveScreen) {
                        fail("the header lacks its seed, ticks or screen");
                    }
                    part = Part::Frames;
                    // Both marks start just after the "frames" line, so a recording without a
                    // single whole frame ends up with empty frame text.
                    framesStart = framesEnd = at;
                } else if (w.size() == 2 && w[0] == "version") {
                    r.version = std::string(w[1]);
                } else if (w.size() == 2 && w[0] == "seed") {
                    if (!parseInt(w[1], r.seed)) fail("the seed is not a whole number");
                    haveSeed = true;
                } else if (w.size() == 2 && w[0] == "ticks") {
                    if (!parseInt(w[1], r.tickBase)) fail("ticks is not a whole number");
                    haveTicks = true;
                } else if (w.size() == 2 && w[0] == "max-step") {
                    if (!parseDouble(w[1], r.maxStep) || r.maxStep < 0.001 || r.maxStep > 1.0) {
                        fail("max-step must be 0.001..1 seconds");
                    }
                } else if (w.size() == 2 && w[0] == "data") {
                    r.dataDigest = std::string(w[1]);
                } else if (w[0] == "screen") {
                    if (!parseScreen(w, 1, r.screen)) {
                        fail(
                            "the screen must be WIDTH HEIGHT, 1..16384 pixels, then perhaps its "
                            "pixel ratio (0.25..16) and safe insets (points)");
                    }
                    haveScreen = true;
                } else if (w.size() == 3 && w[0] == "option") {
                    if (!IsPlainKey(w[1]) || !IsPlainKey(w[2])) {
                        fail("an option is \"option NAME VALUE\", in letters, digits and _.-");
                    }
                    if (r.options.size() >= kMaxOptions) fail("too many options");
                    // Option returns empty for a name it doesn't find, and the check above has
                    // already refused empty values, so a non-empty answer means the name was seen
                    // before.
                    if (!r.Option(w[1]).empty()) fail(fmt::format("option {} twice", w[1]));
                    r.options.emplace_back(std::string(w[1]), std::string(w[2]));
                } else if (line.starts_with("store ")) {
                    if (r.store.size() >= kMaxStoreLines) fail("too many stored values");
                    r.store.emplace_back(line.substr(6));
                } else {
                    fail(fmt::format("unknown header line \"{}\"", line.substr(0, 40)));
                }
                break;
            }
            case Part::Frames: {
                if (w.size() == 1 && w[0] == "end") {
                    r.complete = true;
                    part = Part::Done;
                    break;
                }
                // Checked here but not kept, as FrameReader reads it again from the text. It
                // doesn't count as a frame.
                if (w[0] == "s") {
                    ScreenShape shape;
                    if (!parseScreen(w, 1, shape)) {
                        fail(
                            "a screen line is \"s WIDTH HEIGHT\", 1..16384 pixels, then "
                            "perhaps its pixel ratio and safe insets");
                    }
                    break;
                }
                // Parsed only to check the line and then thrown away; the text is what stays.
                Frame f;
                if (const std::string problem = parseFrameWords(w, f); !problem.empty()) {
                    fail(problem);
                }
                ++r.frameCount_;
                // Up to the end of the last whole frame: a screen line
                // after it has no frame to change.
                framesEnd = at;
                break;
            }
            case Part::Done:
                fail("nothing may follow \"end\"");
        }
    }
    if (part == Part::Magic) fail("the file is empty");
    if (part == Part::Header) fail("the recording stops before its frames");
    // Only the frames stay, in the text's own memory.
    text.resize(framesEnd);
    // Must follow the resize, because framesEnd counts from the start of the original text. With
    // framesStart 120 and framesEnd 500, the text is cut to 500 bytes and then loses its first
    // 120, which leaves 380 bytes of frames.
    text.erase(0, framesStart);
    text.shrink_to_fit();
    r.frameText_ = std::move(text);
    return r;
}

// Failures to read are thrown without a line number, as no line has been reached yet. Problems in
// the text itself come from parse, which adds one.
InputRecording InputRecording::Load(const std::filesystem::path& file) {
    const std::string name = OneLine(file.string());
    std::string text;
    PosixFileSystem disk;
    if (const std::error_code ec = disk.Read(file, text, kMaxFileBytes)) {
        if (ec == std::errc::file_too_large) {
            throw Error(
                fmt::format("{}: a recording is at most {} MiB", name, kMaxFileBytes >> 20));
        }
        throw Error(
            fmt::format("{}: cannot read the recording ({})", name,
                        ec == std::errc::invalid_argument ? "not a regular file" : ec.message()));
    }
    // Moved, so a recording of up to 64 MiB isn't held twice. The raw path is passed because parse
    // puts the name on one line itself.
    return parse(std::move(text), file.string());
}

// The view points into `options` and is good only while that list is unchanged. A parsed recording
// holds no empty values, so there an empty result means the option is absent.
std::string_view InputRecording::Option(std::string_view name) const {
    for (const auto& [n, value] : options) {
        if (n == name) return value;
    }
    return {};
}

// What passes holds no space, '=' or line break, which is why the writers can put keys and option
// words into a line without escaping. The ranges are spelled out, so the locale has no effect on
// the answer.
bool InputRecording::IsPlainKey(std::string_view key) {
    if (key.empty() || key.size() > 64) return false;
    return std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '.' || c == '-';
    });
}

// Only the folder itself is searched, not its subfolders. If it cannot be opened the list stays
// empty and no error is reported, so the digest equals that of a folder without any .json files.
std::string InputRecording::DigestFolder(const std::filesystem::path& folder,
                                         std::size_t maxFileBytes) {
    // Directory order is unspecified, and the hash depends on the order in which bytes are mixed
    // in. Sorting by name gives equal sets of files equal digests.
    std::map<std::string, std::filesystem::path> files;  // sorted by name
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.path().extension() == ".json") files[entry.path().filename().string()] = entry;
    }
    // FNV-1a, 64 bits: enough to tell two sets of data files apart.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    auto mix = [&hash](std::string_view bytes) {
        // Unsigned, so a byte of 0x80 or more isn't sign-extended into the upper bits of the hash.
        for (unsigned char c : bytes) {
            hash ^= c;
            hash *= 0x100000001b3ull;
        }
    };
    PosixFileSystem disk;
    std::string contents;
    for (const auto& [name, path] : files) {
        mix(name);
        // A file name cannot contain a null byte, so this marks where the name ends and the
        // contents begin. The length is given because a view made from the literal alone would be
        // empty.
        mix(std::string_view("\0", 1));
        if (disk.Read(path, contents, maxFileBytes)) {
            // Never a data file the game can load: a mark of its own.
            mix(std::string_view("\xff", 1));
            continue;
        }
        mix(contents);
    }
    // Padded to 16 digits, so the digest is one word of fixed length that fits the header's "data"
    // line.
    return fmt::format("{:016x}", hash);
}

}  // namespace engine
