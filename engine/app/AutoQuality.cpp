/*
 * Judges the quality level from the median of a window of frames, so a few odd spikes do not move
 * it. OnFrame fills the window and, when it is full, either changes the level or, at first,
 * settles. Every change goes through Restart, which empties the window and skips the warm-up
 * frames again but keeps settled_.
 */
#include "engine/app/AutoQuality.h"

#include <algorithm>

namespace engine {

// cpuBudget_ is computed from budget_, so budget_ must stay declared before it. Two cores at 1/60
// s allow about 0.033 processor seconds a frame.
AutoQuality::AutoQuality(int level, int lowest, int highest, double budgetSeconds, double maxCores)
    : level_(std::clamp(level, lowest, std::max(lowest, highest))),
      lowest_(lowest),
      highest_(std::max(lowest, highest)),
      budget_(budgetSeconds > 0.0 ? budgetSeconds : 1.0 / 60.0),
      cpuBudget_(maxCores > 0.0 ? maxCores * budget_ : 0.0) {}

void AutoQuality::Restart() {
    warmup_ = kWarmupFrames;
    count_ = 0;
    cpuCount_ = 0;
    gathered_ = 0.0;
}

void AutoQuality::change(int level) {
    level_ = level;
    Restart();
}

// Reorders the samples, so the caller must empty the window afterwards. Needs count above 0; of 12
// samples it takes the seventh smallest.
double AutoQuality::median(double* samples, int count) {
    std::nth_element(samples, samples + count / 2, samples + count);
    return samples[count / 2];
}

bool AutoQuality::OnFrame(double workSeconds, double cpuSeconds) {
    if (warmup_ > 0) {
        --warmup_;
        return false;
    }
    samples_[count_++] = workSeconds;
    if (cpuSeconds >= 0.0) cpuSamples_[cpuCount_++] = cpuSeconds;
    gathered_ += std::max(0.0, workSeconds);
    const int frames = settled_ ? kWatchFrames : kSettleFrames;
    const double seconds = settled_ ? kWatchSeconds : kSettleSeconds;
    // While settling, five frames of 0.1 s are enough, as they exceed kSettleSeconds. The frame
    // limit also keeps count_ within the arrays.
    if (count_ < frames && (count_ < kMinFrames || gathered_ < seconds)) return false;
    const double m = median(samples_, count_);
    // The processor a frame takes, as a share of the frame it may take
    // (0 where unknown or unlimited): a second measure of how dear a level is.
    const double dear = cpuBudget_ > 0.0 && cpuCount_ * 2 > count_
                            ? median(cpuSamples_, cpuCount_) / cpuBudget_
                            : 0.0;
    count_ = 0;
    cpuCount_ = 0;
    gathered_ = 0.0;
    if (!settled_) {
        if ((m > budget_ * kSlowShare || dear > 1.0) && level_ > lowest_) {
            wentDown_ = true;
            // With a 16 ms budget, a median above 40 ms drops two levels.
            const int steps = m > budget_ * kFarTooSlowShare ? 2 : 1;
            change(std::max(lowest_, level_ - steps));
            return true;
        }
        // Up once, and never back up after coming down: no see-saw.
        if (m < budget_ * kFastShare && dear < kFastShare && level_ < highest_ && !wentDown_ &&
            !wentUp_) {
            wentUp_ = true;
            change(level_ + 1);
            return true;
        }
        settled_ = true;
        return false;
    }
    if ((m > budget_ * kStaySlowShare || dear > kStayDearShare) && level_ > lowest_) {
        change(level_ - 1);
        return true;
    }
    return false;
}

}  // namespace engine
