#include "engine/app/FramePacer.h"

#include <algorithm>

namespace engine {

namespace {

// A swap that takes a quarter of a frame or more may be waiting for the
// display; it is, when frames (less the sleeps asked for) come this share of
// a period apart or more.
constexpr double kBlockingShare = 0.25;
constexpr double kDisplayShare = 0.9;

}  // namespace

FramePacer::FramePacer(double periodSeconds)
    : period_(std::clamp(periodSeconds, 1.0 / 480.0, 1.0 / 15.0)) {}

double FramePacer::AfterPresent(double now, double swapSeconds) {
    const double apart = now - lastShown_ - lastSleep_;
    swapPaces_ =
        swapSeconds >= kBlockingShare * period_ && (!started_ || apart >= kDisplayShare * period_);
    lastShown_ = now;
    lastSleep_ = 0.0;
    const double period = floor_ > 0.0 ? floor_ : period_;
    if (swapPaces_ && floor_ <= 0.0) {
        // The display keeps the time; sleeping too would miss its next refresh.
        next_ = now + period_;
        started_ = true;
        return 0.0;
    }
    // Frames are due one period apart, so the rate holds on average even
    // though each sleep is a little late; after a stall the rhythm starts anew
    // rather than hurrying to catch up.
    if (!started_ || next_ < now - period) next_ = now;
    started_ = true;
    const double sleep = std::max(0.0, next_ - now);
    next_ += period;
    lastSleep_ = sleep;
    return sleep;
}

}  // namespace engine
