#pragma once

namespace engine {

// Keeps the windowed loop at the display's rate. Where the buffer swap waits
// for the display (vsync), the swap paces the loop and nothing more is done;
// where it does not (no vsync, a virtual or software display) the loop sleeps
// until the next frame is due, so that a still menu does not spin the
// processor. A swap that waits for the display takes long and spaces frames a
// whole period apart; a software renderer's swap also takes long (it
// finishes the frame's drawing) but lets frames come closer. Times are
// seconds on one steady clock.
class FramePacer {
public:
    // periodSeconds: the display's frame time, clamped to 1/480..1/15.
    explicit FramePacer(double periodSeconds);

    // After a frame was shown: `now` the clock then, `swapSeconds` how long
    // the swap took. Returns how long to sleep before the next frame (>= 0).
    [[nodiscard]] double AfterPresent(double now, double swapSeconds);
    // Forgets the rhythm (after a pause, or a stall longer than a frame).
    void Reset() { started_ = false; }
    // A slower rate than the display's (a frame time longer than its period,
    // seconds; 0 or less for the display's own): the loop then sleeps even
    // where the swap waits for the display.
    void SetFloor(double seconds) { floor_ = seconds > period_ ? seconds : 0.0; }

    [[nodiscard]] double period() const { return period_; }
    // The last frame's swap waited for the display.
    [[nodiscard]] bool swapPaces() const { return swapPaces_; }

private:
    double period_;
    double floor_ = 0.0;
    double next_ = 0.0;       // when the next frame is due
    double lastShown_ = 0.0;  // when the last frame was shown
    double lastSleep_ = 0.0;  // the sleep asked for after it
    bool started_ = false;
    bool swapPaces_ = false;
};

}  // namespace engine
