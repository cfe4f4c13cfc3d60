/*
 * Turns script text into a list of timed button presses and stops with a ScriptError at the first
 * bad line. Each line is cut from the text, stripped of its comment, split into words and read
 * left to right: the moment, the word "press", then the button's name. Names are checked against
 * two fixed tables, so a misspelt button is caught while parsing, not when its action comes due.
 */
#include "game/play/Script.h"

#include <array>
#include <charconv>
#include <cmath>
#include <sstream>

#include <fmt/core.h>

#include "engine/core/OneLine.h"
#include "engine/core/ParseNumber.h"

namespace game {
namespace {

// Each name here is a whole target and must match exactly, case included. The length is part of
// the type: a count larger than the list would leave empty names at the end, and an empty target
// would then match.
constexpr std::array<std::string_view, 22> kScreenButtons = {"play",
                                                             "credits",
                                                             "how-to-play",
                                                             "how-to-play-close",
                                                             "cv-accept",
                                                             "cv-reject",
                                                             "gameover-play-again",
                                                             "gameover-menu",
                                                             "gameover-share",
                                                             "advert-close",
                                                             "sound-toggle",
                                                             "music-toggle",
                                                             "pause",
                                                             "pause-resume",
                                                             "pause-sound",
                                                             "pause-menu",
                                                             "pause-leave",
                                                             "pause-stay",
                                                             "sound",
                                                             "sound-done",
                                                             "sound-credits",
                                                             "hint"};
// These are valid only as the third word of a target, after "employee" and a number.
constexpr std::array<std::string_view, 6> kEmployeeButtons = {"force-work",      "fire",
                                                              "request-accept",  "request-decline",
                                                              "payraise-accept", "holidays-accept"};

// The returned views point into the text behind `line`, so that text must outlive them. A blank
// line gives an empty list.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        // After trailing blanks the scan stops at the end with i equal to start, and without this
        // test an empty word would be added.
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

template <class T>
bool parseNumber(std::string_view s, T& out) {
    return engine::ParseNumber(s, out);
}

}  // namespace

bool IsKnownButton(std::string_view target) {
    for (std::string_view b : kScreenButtons) {
        if (target == b) return true;
    }
    const std::vector<std::string_view> w = words(target);
    // "employee 1 fire" passes, while "employee 0 fire" and "employee 1" do not. The number has no
    // upper limit here, since parsing cannot know who will be hired.
    if (w.size() != 3 || w[0] != "employee") return false;
    int id = 0;
    if (!parseNumber(w[1], id) || id < 1) return false;
    for (std::string_view b : kEmployeeButtons) {
        if (w[2] == b) return true;
    }
    return false;
}

Script ParseScript(std::string_view text, std::string name) {
    Script script;
    script.name = std::move(name);
    int lineNo = 0;
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        // A last line without a newline leaves nothing to read and ends the loop. Text that ends
        // in a newline does not yield an extra empty line.
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        ++lineNo;
        // The length is taken before the comment is cut off, so a long comment counts too.
        if (line.size() > Script::kMaxLineLength) {
            throw ScriptError(engine::OneLine(
                fmt::format("{}:{}: line longer than {} characters: '{}'", script.name, lineNo,
                            Script::kMaxLineLength, engine::Excerpt(line))));
        }
        while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (const auto hash = line.find('#'); hash != std::string_view::npos) {
            line = line.substr(0, hash);
        }
        const std::vector<std::string_view> w = words(line);
        // Blank and comment lines were already counted, so line numbers in messages match the
        // file.
        if (w.empty()) continue;

        // Every call throws, which is why the checks below can read on without returning.
        auto fail = [&](const std::string& why) {
            throw ScriptError(engine::OneLine(fmt::format("{}:{}: {}", script.name, lineNo, why)));
        };
        ScriptAction a;
        a.line = lineNo;
        std::size_t i = 0;
        if (w[i++] != "at") fail("expected 'at <seconds>' or 'at day <n>'");
        if (i < w.size() && w[i] == "day") {
            ++i;
            if (i >= w.size() || !parseNumber(w[i], a.day) || a.day < 0 ||
                a.day > Script::kMaxDay) {
                fail(fmt::format("'at day' needs a whole number of days from 0 to {}",
                                 Script::kMaxDay));
            }
            a.onDay = true;
        } else if (i >= w.size() || !parseNumber(w[i], a.seconds) || !std::isfinite(a.seconds) ||
                   a.seconds < 0 || a.seconds > Script::kMaxSeconds) {
            // A NaN would pass both range comparisons, as each is false for it; the isfinite test
            // is what turns it away.
            fail(fmt::format("'at' needs a time in seconds from 0 to {:.0f}", Script::kMaxSeconds));
        }
        // Both forms leave i on the number, so one step reaches "press".
        ++i;
        if (i >= w.size() || w[i] != "press") fail("expected 'press <button>' after the time");
        ++i;
        if (i >= w.size()) fail("'press' needs a button");
        for (; i < w.size(); ++i) {
            // Words are joined by single spaces, so "employee  1   fire" is stored as "employee 1
            // fire", whatever blanks the line had.
            if (!a.target.empty()) a.target += ' ';
            a.target += w[i];
        }
        if (!IsKnownButton(a.target))
            fail(fmt::format("unknown button '{}'", engine::Excerpt(a.target)));
        script.actions.push_back(std::move(a));
    }
    return script;
}

}  // namespace game
