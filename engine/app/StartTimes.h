#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// How long start-up took, from the moment the process started (before the
// dynamic linker ran, as the system keeps it) to named moments after. Made
// at the very top of main. Where the system does not say when the process
// started, times count from this object's making instead, and say so.
class StartTimes {
public:
    using Clock = std::chrono::steady_clock;

    StartTimes();
    // For tests: the process counts as started `ageSeconds` (>= 0) before `made`.
    StartTimes(Clock::time_point made, std::optional<double> ageSeconds);

    // Notes that `phase` ended now (or at `at`). Phases are kept in order.
    void Mark(std::string_view phase);
    void Mark(std::string_view phase, Clock::time_point at);

    // Seconds from the process start (or the making) to `at`.
    [[nodiscard]] double SecondsSinceStart(Clock::time_point at) const;
    [[nodiscard]] bool knowsProcessStart() const { return age_.has_value(); }

    // One line: the last phase's time since start, then each phase's own
    // length, and the last moment on the steady clock (CLOCK_MONOTONIC on
    // Linux), so a caller that started the process can measure from its side.
    [[nodiscard]] std::string Report() const;

    // The process's start in clock ticks after boot, field 22 of a
    // /proc/<pid>/stat line; nullopt for a line that is not one.
    [[nodiscard]] static std::optional<unsigned long long> StartTicks(std::string_view statLine);

private:
    struct Phase {
        std::string name;
        Clock::time_point at;
    };
    Clock::time_point made_;
    std::optional<double> age_;  // seconds the process had run when made
    std::vector<Phase> phases_;
};

}  // namespace engine
