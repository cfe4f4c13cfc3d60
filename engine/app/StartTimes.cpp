#include "engine/app/StartTimes.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <fstream>

#include <fmt/format.h>

#if defined(__linux__)
#include <unistd.h>
#endif

namespace engine {

namespace {

// How long the process had run when asked, from the kernel's record of its
// start; that record counts whole clock ticks, so the age errs long by less
// than one tick, never short.
std::optional<double> processAge() {
#if defined(__linux__)
    std::ifstream file("/proc/self/stat");
    std::string line;
    // The line is a few hundred characters; a longer one is not the format known here.
    if (!file || !std::getline(file, line) || line.size() > 4096) return std::nullopt;
    timespec now{};
    const long hz = sysconf(_SC_CLK_TCK);
    const std::optional<unsigned long long> ticks = StartTimes::StartTicks(line);
    if (!ticks || hz <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return std::nullopt;
    const double age = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 -
                       static_cast<double>(*ticks) / static_cast<double>(hz);
    if (age < 0.0 || age > 3600.0) return std::nullopt;
    return age;
#else
    return std::nullopt;
#endif
}

}  // namespace

StartTimes::StartTimes() : made_(Clock::now()), age_(processAge()) {}

StartTimes::StartTimes(Clock::time_point made, std::optional<double> ageSeconds)
    : made_(made), age_(ageSeconds && *ageSeconds >= 0.0 ? ageSeconds : std::nullopt) {}

void StartTimes::Mark(std::string_view phase) {
    Mark(phase, Clock::now());
}

void StartTimes::Mark(std::string_view phase, Clock::time_point at) {
    phases_.push_back({std::string(phase), at});
}

double StartTimes::SecondsSinceStart(Clock::time_point at) const {
    return std::chrono::duration<double>(at - made_).count() + age_.value_or(0.0);
}

std::string StartTimes::Report() const {
    const char* from = age_ ? "process start" : "the start of main";
    if (phases_.empty()) return fmt::format("start-up: nothing marked since {}", from);
    const Phase& last = phases_.back();
    std::string parts;
    if (age_) parts = fmt::format("before main {:.0f}", *age_ * 1000.0);
    Clock::time_point before = made_;
    for (const Phase& p : phases_) {
        if (!parts.empty()) parts += ", ";
        parts += fmt::format("{} {:.0f}", p.name,
                             1000.0 * std::chrono::duration<double>(p.at - before).count());
        before = p.at;
    }
    const double stamp = std::chrono::duration<double>(last.at.time_since_epoch()).count();
    return fmt::format("start-up: {} {:.1f} ms after {} ({} ms; steady clock {:.6f} s)", last.name,
                       1000.0 * SecondsSinceStart(last.at), from, parts, stamp);
}

std::optional<unsigned long long> StartTimes::StartTicks(std::string_view line) {
    // The command name in parentheses may hold spaces and parentheses of its
    // own: the fields start after the last ')'.
    const std::size_t close = line.rfind(')');
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view rest = line.substr(close + 1);
    // Field 3 (state) comes first after the name; the start is field 22.
    constexpr int kFirst = 3;
    constexpr int kStart = 22;
    for (int field = kFirst; field <= kStart; ++field) {
        const std::size_t begin = rest.find_first_not_of(" \t\n");
        if (begin == std::string_view::npos) return std::nullopt;
        rest = rest.substr(begin);
        const std::size_t end = std::min(rest.find_first_of(" \t\n"), rest.size());
        if (field == kStart) {
            unsigned long long ticks = 0;
            const std::string_view text = rest.substr(0, end);
            const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), ticks);
            if (ec != std::errc() || ptr != text.data() + text.size() || text.empty()) {
                return std::nullopt;
            }
            return ticks;
        }
        rest = rest.substr(end);
    }
    return std::nullopt;
}

}  // namespace engine
