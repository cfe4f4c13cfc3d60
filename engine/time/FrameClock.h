#pragma once

#include <cstdint>
#include <functional>

namespace engine {

// The game's clock. Each frame's step is the wall time since the last frame,
// clamped to maxDelta, or a fixed step when running headless. Paused frames
// advance nothing.
class FrameClock {
public:
    // Starts a frame. realSeconds: wall time since the previous frame (>= 0),
    // ignored with a fixed step.
    void BeginFrame(double realSeconds);

    // Seconds this frame advanced the game, >= 0.
    [[nodiscard]] float deltaTime() const { return deltaTime_; }
    // The frame's step before the game's time scale, 0 while the app is
    // paused: the time a sound plays for, since the pause menu holds the
    // game and not the sound card.
    [[nodiscard]] float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    // Game seconds since the start, including this frame.
    [[nodiscard]] double time() const { return time_; }
    // The run's own seconds: each frame's step as if neither the app nor
    // the game had paused. What a run's time limits and a script's moments
    // count, so that a paused game still reaches them; equal to time() in a
    // run that never paused.
    [[nodiscard]] double runTime() const { return runTime_; }
    // Frames run so far, including this one; 0 before the first.
    [[nodiscard]] std::uint64_t frameCount() const { return frameCount_; }

    // 0 turns the fixed step off. seconds >= 0.
    void SetFixedStep(double seconds) { fixedStep_ = seconds; }
    [[nodiscard]] double fixedStep() const { return fixedStep_; }
    // Longest step a stall may produce, seconds > 0.
    void SetMaxDelta(double seconds) { maxDelta_ = seconds; }
    [[nodiscard]] double maxDelta() const { return maxDelta_; }

    // Sees each frame's wall time before it is used and returns the time to
    // use instead (>= 0): a recording rounds it to what it can write exactly.
    using StepFilter = std::function<double(double realSeconds)>;
    void SetStepFilter(StepFilter filter) { stepFilter_ = std::move(filter); }
    void SetPaused(bool paused) { paused_ = paused; }
    // The game's own pause (its pause menu), apart from the app's: 0 holds
    // game time while frames still run, 1 is normal. Clamped to 0..1.
    void SetTimeScale(float scale);
    [[nodiscard]] float timeScale() const { return timeScale_; }

    // The runtime's millisecond tick count: the base plus the wall time seen
    // by BeginFrame, or the game time with a fixed step, so headless runs stay
    // deterministic. Tests set the base.
    [[nodiscard]] std::uint64_t tickMilliseconds() const;
    void SetTickBase(std::uint64_t ms) { tickBase_ = ms; }
    [[nodiscard]] bool paused() const { return paused_; }

private:
    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    double time_ = 0.0;
    double runTime_ = 0.0;
    double fixedStep_ = 0.0;
    double maxDelta_ = 1.0 / 10.0;
    double realTime_ = 0.0;
    std::uint64_t tickBase_ = 0;
    std::uint64_t frameCount_ = 0;
    bool paused_ = false;
    float timeScale_ = 1.0f;
    StepFilter stepFilter_;
};

}  // namespace engine
