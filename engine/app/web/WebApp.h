#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/AutoQuality.h"
#include "engine/render/RenderQueue.h"
#include "engine/ui/KeyRouter.h"

namespace engine {

class FontAtlas;
class GlRenderer;
class PointerRouter;
class RenderQueueBuilder;
class Runtime;

// The game in a browser page: a WebGL2 context on the page's canvas, one
// runtime frame per animation frame, mouse, touch and wheel fed to the
// pointer routing, the desktop's keys to the key routing, and the page's safe
// area (what a notch or a home bar leaves, env(safe-area-inset-*)) published
// with the screen's size. The canvas's drawing buffer follows its CSS size
// times the device pixel ratio. While the tab is hidden or the window has
// lost the focus the game is paused, as a phone pauses an app: no frames run,
// the clock is paused and so is the sound.
class WebApp {
public:
    struct Options {
        std::string canvas = "#canvas";  // CSS selector of the page's canvas
        // Longest frame time a stall may produce, seconds, 0.001..1.
        double maxFrameSeconds = 0.1;
        // Game seconds per frame instead of the wall time (demos, tests), > 0.
        std::optional<double> fixedStep;
        // A render quality level to keep (RenderQuality's); none: chosen
        // from the frame times and remembered, as a player's page does.
        std::optional<int> quality;
    };

    // nullptr with one line in `whyNot` when the page has no WebGL2 or the
    // renderer cannot start. Installs the render and input hooks on
    // `runtime`, and a Screen, PointerRouter and KeyRouter service where the
    // world has none. `runtime` must outlive the app.
    static std::unique_ptr<WebApp> Open(Runtime& runtime, const Options& options,
                                        std::string* whyNot = nullptr);
    ~WebApp();
    WebApp(const WebApp&) = delete;
    WebApp& operator=(const WebApp&) = delete;

    // Hands the frames to the browser's animation loop; returns at once.
    void Start();
    // One animation frame: unless paused, runs one runtime frame and draws it.
    void Step();
    // A frame run at once inside the browser's event for a release, so what
    // the press does (a new tab for the credits or sharing, fullscreen)
    // happens while the browser counts it as the player's own act: Safari
    // allows a new tab only then, never from an animation frame.
    void StepInEvent();

    [[nodiscard]] bool paused() const { return hidden_ || unfocused_; }
    // The drawing buffer's size in pixels, and pixels per CSS pixel.
    [[nodiscard]] int pixelWidth() const { return pixelWidth_; }
    [[nodiscard]] int pixelHeight() const { return pixelHeight_; }
    [[nodiscard]] double pixelRatio() const { return pixelRatio_; }
    // The render quality level drawn at now (RenderQuality::kLowest..kHighest).
    [[nodiscard]] int qualityLevel() const;

private:
    struct Key {};

public:
    WebApp(Key, Runtime& runtime, const Options& options);

    // The browser's events, as the html5 callbacks hand them on.
    // Coordinates are CSS pixels from the canvas's top left.
    void PointerDown(int id, double cssX, double cssY);
    void PointerMove(int id, double cssX, double cssY);
    // False when the pointer was not pressed on the canvas (nothing to release).
    bool PointerUp(int id, double cssX, double cssY);
    void PointerCancel(int id);
    // The wheel over a point: cssPixels down the page (negative: up).
    void Wheel(double cssX, double cssY, double cssPixels);
    void SetHidden(bool hidden);
    void SetFocused(bool focused);
    void KeyDown(KeyRouter::Key key);

private:
    bool init(std::string* whyNot);
    void installCallbacks();
    void updatePixelSize();
    void renderScene();
    void setPaused(bool paused);
    void pauseNow();
    void judgeQuality(double frameSeconds);
    PointerRouter& router();

    Runtime* runtime_;
    Options options_;
    int context_ = 0;  // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
    std::unique_ptr<FontAtlas> atlas_;
    std::unique_ptr<RenderQueueBuilder> builder_;
    std::unique_ptr<GlRenderer> renderer_;
    std::unique_ptr<AutoQuality> autoQuality_;  // made at the first frame, once the store is there
    RenderQueue queue_;
    double lastMs_ = 0.0;
    double pixelRatio_ = 1.0;
    int pixelWidth_ = 1;
    int pixelHeight_ = 1;
    bool hidden_ = false;
    bool unfocused_ = false;
    bool started_ = false;
    bool wasPaused_ = false;
    bool firstFrameShown_ = false;
    int unjudgedFrames_ = 0;         // frames whose time the quality must not judge
    std::vector<int> pointersDown_;  // pointer ids pressed and not yet released
};

}  // namespace engine
