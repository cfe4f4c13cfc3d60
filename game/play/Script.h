#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// A scripted player: one action a line, at a game time or on a day.
//
//   # comments and blank lines are ignored
//   at 12.5 press cv-accept
//   at day 3 press employee 1 request-decline
//   at day 9 press gameover-play-again
//
// Times are game seconds since the run began; days count day ends over the
// whole run. Actions run in file order, each once its moment has come.
struct ScriptAction {
    int line = 0;        // 1-based line in the file
    bool onDay = false;  // true: at the start of `day`; false: at `seconds`
    double seconds = 0;  // >= 0
    int day = 0;         // >= 0
    std::string target;  // the button's name, e.g. "employee 1 request-decline"
};

struct Script {
    std::string name;  // where it came from, for messages
    std::vector<ScriptAction> actions;

    // A script is a few hundred lines of a few words; these keep a wrong
    // file (a log, /dev/zero) from being read or quoted without end.
    static constexpr std::size_t kMaxBytes = 1u << 20;
    static constexpr std::size_t kMaxLineLength = 200;
    // Moments later than these would keep a run waiting for hours.
    static constexpr double kMaxSeconds = 1.0e6;
    static constexpr int kMaxDay = 100000;
};

// One line naming the file, the line and what is wrong.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws ScriptError for a line that is not an action or names an unknown
// button; `name` goes at the front of the message.
[[nodiscard]] Script ParseScript(std::string_view text, std::string name);

// Whether `target` names a button the game has (the visibility is checked
// when the action runs).
[[nodiscard]] bool IsKnownButton(std::string_view target);

}  // namespace game
