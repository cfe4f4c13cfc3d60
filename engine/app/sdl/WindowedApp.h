#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/AutoQuality.h"
#include "engine/app/FramePacer.h"
#include "engine/app/sdl/WindowOptions.h"
#include "engine/render/RenderQuality.h"
#include "engine/render/RenderQueue.h"

union SDL_Event;
struct SDL_Window;

namespace engine {

class FontAtlas;
class GlRenderer;
class PointerRouter;
class RenderQueueBuilder;
class Runtime;

// The game in a window: an SDL2 window with an OpenGL 3.3 core context (or
// GLES 3.0 where that is all there is), one runtime frame per displayed
// frame at the display's refresh, mouse and touch fed to the pointer
// routing, F11 for fullscreen. While the window is minimised, hidden or in
// the background the game is paused, as a phone pauses an app: no frames
// run, the clock is paused and so is the sound.
class WindowedApp {
public:
    // nullptr with one line in `whyNot` when no window or context can be had.
    // Installs the render and input hooks on `runtime`, a Screen service and
    // a PointerRouter when the world has none. `runtime` must outlive the app.
    static std::unique_ptr<WindowedApp> Open(Runtime& runtime, const WindowOptions& options,
                                             std::string* whyNot = nullptr);
    ~WindowedApp();
    WindowedApp(const WindowedApp&) = delete;
    WindowedApp& operator=(const WindowedApp&) = delete;

    // Handles the pending window events and, unless paused, runs one frame
    // and shows it. False once the window has been closed.
    bool Step();
    // Steps until closed, or as the options' frames and screenshot ask.
    // Returns the process exit code: 0, or kExitOutputLost after printing why
    // the screenshot could not be written.
    int Run();
    // The game ran, but what it was asked to write is lost.
    static constexpr int kExitOutputLost = 3;
    // The game time each frame of a capture (a run for a screenshot) advances.
    static constexpr double kCaptureStepSeconds = 1.0 / 60.0;

    // Puts the window's input and render steps (and its Screen, PointerRouter
    // and TextureLibrary services, where missing) into the runtime; Open does
    // it, and again whoever replaced the hooks since.
    void installHooks();

    // Why no window can be shown, or empty: no display named at all, or
    // SDL started (driver, empty before the start) one of its fallbacks
    // that draw nowhere without being asked for it. asked, x11 and wayland
    // are $SDL_VIDEODRIVER, $DISPLAY and $WAYLAND_DISPLAY.
    [[nodiscard]] static std::string NoDisplayReason(std::string_view asked, std::string_view x11,
                                                     std::string_view wayland,
                                                     std::string_view driver);

    // A window event as SDL delivers it; Step calls this for each one. Tests
    // push synthetic ones here.
    void HandleEvent(const SDL_Event& event);

    [[nodiscard]] bool paused() const;
    [[nodiscard]] bool closed() const { return closed_; }
    [[nodiscard]] bool gles() const { return gles_; }
    // "OpenGL 4.5 core" or "OpenGL ES 3.2", as the driver reports it.
    [[nodiscard]] const std::string& contextDescription() const { return contextDescription_; }
    // The drawable size in pixels (larger than the window's on high-DPI screens).
    [[nodiscard]] int pixelWidth() const { return pixelWidth_; }
    [[nodiscard]] int pixelHeight() const { return pixelHeight_; }
    // The render quality level drawn at now (RenderQuality::kLowest..kHighest).
    [[nodiscard]] int qualityLevel() const;
    // The store key under which the automatic choice is remembered.
    static constexpr const char* kQualityKey = RenderQuality::kStoreKey;

    // Draw calls of the last frame drawn, and the queue it was drawn from.
    [[nodiscard]] int drawCalls() const;
    [[nodiscard]] const RenderQueue& lastQueue() const { return queue_; }
    // The last frame drawn as RGBA bytes, top row first, pixelWidth x pixelHeight.
    [[nodiscard]] std::vector<std::uint8_t> ReadPixels() const;
    // False with one line in `whyNot` when the file cannot be written.
    bool SaveScreenshot(const std::string& path, std::string* whyNot = nullptr) const;

private:
    struct Key {};

public:
    WindowedApp(Key, Runtime& runtime, const WindowOptions& options);

private:
    bool init(std::string* whyNot);
    bool createContext(std::string* whyNot);
    void updatePixelSize();
    // Fullscreen on the window's display, or back to the window it was. With
    // nothing to carry out the request (no window manager) the window is
    // made borderless and display-sized by hand, so it really has the size
    // the game lays out for.
    void setFullscreen(bool full);
    [[nodiscard]] bool fullscreen() const;
    void setIcon();
    void renderScene();
    void present();
    void setPaused(bool paused);
    void startQuality();
    void startAutoQuality();
    void setQuality(int level);
    // Sleeps as the display's rate asks and feeds the frame's time to the
    // automatic quality. `frameStart`, `swapStart`: performance counter.
    void paceAndMeasure(std::uint64_t frameStart, std::uint64_t swapStart);
    PointerRouter& router();
    [[nodiscard]] bool captureRun() const { return !options_.screenshotPath.empty(); }

    Runtime* runtime_;
    WindowOptions options_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    std::unique_ptr<FontAtlas> atlas_;
    std::unique_ptr<RenderQueueBuilder> builder_;
    std::unique_ptr<GlRenderer> renderer_;
    RenderQueue queue_;
    std::string contextDescription_;
    std::uint64_t lastCounter_ = 0;
    std::unique_ptr<FramePacer> pacer_;
    std::unique_ptr<AutoQuality> autoQuality_;
    std::uint64_t lastFrameStart_ = 0;
    double sleptSeconds_ = 0.0;    // the pacing sleep after the last frame
    std::uint64_t lastInput_ = 0;  // performance counter at the last input event
    double qualityFloor_ = 0.0;    // the quality level's own longest frame, seconds
    std::clock_t lastCpu_ = 0;     // the process's processor time (all threads) at the last frame
    double frameCpu_ = 0.0;        // processor seconds a frame, smoothed
    int pixelWidth_ = 1;
    int pixelHeight_ = 1;
    int windowWidth_ = 1;
    int windowHeight_ = 1;
    bool gles_ = false;
    bool closed_ = false;
    bool minimised_ = false;
    bool unfocused_ = false;
    bool backgrounded_ = false;  // the system put the whole app in the background
    bool wasPaused_ = false;
    bool videoStarted_ = false;
    std::vector<int> pointersDown_;  // pointer ids pressed and not yet released
    bool fullscreenByHand_ = false;
    int windowedX_ = 0;  // where and how big the window was before fullscreen by hand
    int windowedY_ = 0;
    int windowedWidth_ = 0;
    int windowedHeight_ = 0;
};

// Opens the window and plays until it is closed (or, with a screenshot, for
// the frames asked). Returns the exit code; on failure prints one line to
// stderr, suggesting --headless when there is no display. setUp runs once the
// window is open, before the first frame: a game opens its sound and installs
// itself there, so a run without a display opens nothing else and says only
// its own line.
int RunWindowed(Runtime& runtime, const WindowOptions& options,
                const std::function<void()>& setUp = {});

}  // namespace engine
