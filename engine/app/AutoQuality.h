#pragma once

namespace engine {

// Chooses the render quality level from the frame times a player gets.
// In the first seconds it settles on the highest level whose frames fit the
// budget (stepping down while they do not, and up once while they fit with
// room to spare); afterwards it steps down when frames stay slow for a few
// seconds, and never up, so the look does not flicker between levels.
// Times are seconds of work a frame: the time between frames without the
// pacing sleep. Where the processor time a frame takes is known too (all
// threads: a software renderer draws on several), a level must also keep
// within a number of cores at the display's rate, so that a game on a
// machine without a GPU leaves the rest of it to everything else.
class AutoQuality {
public:
    // level: where to start, lowest..highest; budgetSeconds: a frame's time
    // at the display's rate (> 0); maxCores: the processor a level may use at
    // that rate, in cores (<= 0: no limit).
    AutoQuality(int level, int lowest, int highest, double budgetSeconds, double maxCores = 0.0);

    // One frame's work time, and its processor time (all threads; < 0 where
    // it is not known). Returns true when the level changed.
    bool OnFrame(double workSeconds, double cpuSeconds = -1.0);
    // Drops what was gathered (after a pause: those frames say nothing).
    void Restart();

    [[nodiscard]] int level() const { return level_; }
    // The first seconds are over and a level was chosen.
    [[nodiscard]] bool settled() const { return settled_; }

    // Frames skipped after a change (first uploads, shader warm-up). A
    // judgement is made from kSettleFrames frames, or from as many as fill
    // kSettleSeconds (at least kMinFrames) when frames are slow, so a slow
    // machine leaves its slowest level quickly; afterwards from kWatchFrames
    // frames or kWatchSeconds.
    static constexpr int kWarmupFrames = 3;
    static constexpr int kMinFrames = 5;
    static constexpr int kSettleFrames = 12;
    static constexpr double kSettleSeconds = 0.4;
    static constexpr int kWatchFrames = 180;
    static constexpr double kWatchSeconds = 3.0;
    // Slow: the median frame over the budget by this much.
    static constexpr double kSlowShare = 1.2;
    // Room to spare: the median frame under this share of the budget.
    static constexpr double kFastShare = 0.45;
    // Afterwards, frames stay slow: the median over the budget by this much;
    // or dear: the median processor time over its budget by this much.
    static constexpr double kStaySlowShare = 1.5;
    static constexpr double kStayDearShare = 1.2;
    // Far too slow: two levels down at once.
    static constexpr double kFarTooSlowShare = 2.5;

private:
    void change(int level);
    [[nodiscard]] static double median(double* samples, int count);

    int level_;
    int lowest_;
    int highest_;
    double budget_;
    double cpuBudget_;  // processor seconds a frame; <= 0: no limit
    int warmup_ = kWarmupFrames;
    bool settled_ = false;
    bool wentDown_ = false;
    bool wentUp_ = false;
    double samples_[kWatchFrames] = {};
    double cpuSamples_[kWatchFrames] = {};
    int count_ = 0;
    int cpuCount_ = 0;       // frames of count_ whose processor time is known
    double gathered_ = 0.0;  // seconds of the frames in samples_
};

}  // namespace engine
