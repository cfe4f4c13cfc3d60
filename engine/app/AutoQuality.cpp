/*
 * Collects frame times into a window, compares the window's median with shares of the budget, and
 * moves the level. Until settled_ is set the windows are short and may move it either way;
 * afterwards they are long and can only lower it. Each change starts a new warm-up and an empty
 * window.
 */
#include "engine/app/AutoQuality.h"

#include <algorithm>

namespace engine {

AutoQuality::AutoQuality(int level, int lowest, int highest, double budgetSeconds)
    : level_(std::clamp(level, lowest, std::max(lowest, highest))),
      lowest_(lowest),
      highest_(std::max(lowest, highest)),
      budget_(budgetSeconds > 0.0 ? budgetSeconds : 1.0 / 60.0) {}

void AutoQuality::Restart() {
    warmup_ = kWarmupFrames;
    count_ = 0;
    gathered_ = 0.0;
}

void AutoQuality::change(int level) {
    level_ = level;
    Restart();
}

double AutoQuality::median() {
    double* end = samples_ + count_;
    // Reorders samples_, which is harmless because OnFrame empties the window right after.
    std::nth_element(samples_, samples_ + count_ / 2, end);
    return samples_[count_ / 2];
}

bool AutoQuality::OnFrame(double workSeconds) {
    if (warmup_ > 0) {
        --warmup_;
        return false;
    }
    samples_[count_++] = workSeconds;
    gathered_ += std::max(0.0, workSeconds);
    const int frames = settled_ ? kWatchFrames : kSettleFrames;
    const double seconds = settled_ ? kWatchSeconds : kSettleSeconds;
    // At 0.1 s a frame, settling judges after 5 frames: four already fill 0.4 s, but kMinFrames
    // holds it back.
    if (count_ < frames && (count_ < kMinFrames || gathered_ < seconds)) return false;
    const double m = median();
    count_ = 0;
    gathered_ = 0.0;
    if (!settled_) {
        if (m > budget_ * kSlowShare && level_ > lowest_) {
            wentDown_ = true;
            // With a budget of 16.7 ms, a median above 41.7 ms drops two levels.
            const int steps = m > budget_ * kFarTooSlowShare ? 2 : 1;
            change(std::max(lowest_, level_ - steps));
            return true;
        }
        // Up once, and never back up after coming down: no see-saw.
        if (m < budget_ * kFastShare && level_ < highest_ && !wentDown_ && !wentUp_) {
            wentUp_ = true;
            change(level_ + 1);
            return true;
        }
        settled_ = true;
        return false;
    }
    if (m > budget_ * kStaySlowShare && level_ > lowest_) {
        change(level_ - 1);
        return true;
    }
    return false;
}

}  // namespace engine
