/*
 * Turns each frame's real seconds into game time: a fixed or clamped step, then the pause, then
 * the scale.
 */
#include "engine/time/FrameClock.h"

#include <algorithm>

namespace engine {

void FrameClock::BeginFrame(double realSeconds) {
    if (stepFilter_) realSeconds = stepFilter_(realSeconds);
    ++frameCount_;
    double step = fixedStep_ > 0.0 ? fixedStep_ : std::clamp(realSeconds, 0.0, maxDelta_);
    // Added before pause and scale, so runTime_ keeps advancing during a pause.
    runTime_ += step;
    if (paused_) step = 0.0;
    unscaledDeltaTime_ = static_cast<float>(step);
    step *= static_cast<double>(timeScale_);
    deltaTime_ = static_cast<float>(step);
    time_ += step;
    realTime_ += realSeconds > 0.0 ? realSeconds : 0.0;
}

void FrameClock::SetTimeScale(float scale) {
    // NaN reads as normal time.
    timeScale_ = scale >= 0.0f ? std::min(scale, 1.0f) : (scale < 0.0f ? 0.0f : 1.0f);
}

std::uint64_t FrameClock::tickMilliseconds() const {
    // With a fixed step the ticks follow game time, so they stand still while paused.
    const double seconds = fixedStep_ > 0.0 ? time_ : realTime_;
    return tickBase_ + static_cast<std::uint64_t>(seconds * 1000.0);
}

}  // namespace engine
