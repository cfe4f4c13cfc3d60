#include "engine/app/web/WebApp.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "engine/app/BrowserKeys.h"
#include "engine/app/Runtime.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/KeyValueStore.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/RenderQuality.h"
#include "engine/render/RenderQueueBuilder.h"
#include "engine/render/Screen.h"
#include "engine/render/TextureLibrary.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/ui/KeyRouter.h"
#include "engine/ui/PointerRouter.h"

#ifndef DESKBOUND_FONT_FILE
#define DESKBOUND_FONT_FILE "/DejaVuSans-Bold.ttf"
#endif

namespace engine {

namespace {

constexpr int kMousePointer = PointerRouter::kMousePointer;
// Far off every button: a press released here never turns into a click.
constexpr double kOffScreen = -1.0e6;
// A drawing buffer larger than this on either side is drawn scaled down;
// WebGL refuses sizes past the GPU's limit anyway.
constexpr int kMaxPixels = 8192;
// Where a browser starts before its frame times are known.
constexpr int kWebQualityLevel = 2;

// Touch identifiers get ids of their own, clear of the mouse and of scripted presses.
int touchPointer(long identifier) {
    return 1 + static_cast<int>(static_cast<unsigned long>(identifier) & 0x3fffffffu);
}

// The page shows its canvas in place of the loading bar once there is a frame.
// clang-format off
EM_JS(void, web_app_first_frame, (), {
    if (typeof Module !== 'undefined' && Module['onFirstFrame']) Module['onFirstFrame']();
});
// clang-format on

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    auto& app = *static_cast<WebApp*>(user);
    if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    // The canvas fills the page from its top left corner, so page-window
    // coordinates are canvas coordinates, also for a release off the canvas.
    const auto x = static_cast<double>(e->clientX);
    const auto y = static_cast<double>(e->clientY);
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            app.PointerDown(kMousePointer, x, y);
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            if (app.PointerUp(kMousePointer, x, y)) app.StepInEvent();
            return EM_FALSE;  // other listeners (the sound's first-tap start) still see it
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            app.PointerMove(kMousePointer, x, y);
            return EM_FALSE;
        default:
            return EM_FALSE;
    }
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    auto& app = *static_cast<WebApp*>(user);
    const int count = std::clamp(e->numTouches, 0, 32);
    bool released = false;
    for (int i = 0; i < count; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        const int id = touchPointer(t.identifier);
        const auto x = static_cast<double>(t.clientX);
        const auto y = static_cast<double>(t.clientY);
        switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART:
                app.PointerDown(id, x, y);
                break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE:
                app.PointerMove(id, x, y);
                break;
            case EMSCRIPTEN_EVENT_TOUCHEND:
                released = app.PointerUp(id, x, y) || released;
                break;
            default:
                app.PointerCancel(id);
                break;
        }
    }
    if (released) app.StepInEvent();
    // Handled: the browser neither scrolls, zooms nor makes mouse events of
    // it, so a tap presses a button once.
    return EM_TRUE;
}

EM_BOOL onWheel(int, const EmscriptenWheelEvent* e, void* user) {
    auto& app = *static_cast<WebApp*>(user);
    // Lines and pages come as counts; a line is about 20 CSS pixels.
    double dy = e->deltaY;
    if (e->deltaMode == DOM_DELTA_LINE) dy *= 20.0;
    if (e->deltaMode == DOM_DELTA_PAGE) dy *= 400.0;
    app.Wheel(static_cast<double>(e->mouse.clientX), static_cast<double>(e->mouse.clientY), dy);
    return EM_TRUE;  // the page itself never scrolls
}

// The page's safe area (env(safe-area-inset-*)), CSS pixels: top, right,
// bottom, left; the page keeps it up to date on resize and rotation.
// clang-format off
EM_JS(void, web_app_safe_area, (float* out), {
    var s = (typeof window !== 'undefined' && window.deskboundSafeArea) || [0, 0, 0, 0];
    for (var i = 0; i < 4; i++) {
        var v = Number(s[i]);
        HEAPF32[(out >> 2) + i] = isFinite(v) && v > 0 ? v : 0;
    }
});
// clang-format on

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    static_cast<WebApp*>(user)->SetHidden(e->hidden != 0);
    return EM_FALSE;
}

EM_BOOL onKeyDown(int, const EmscriptenKeyboardEvent* e, void* user) {
    if (e->repeat) return EM_FALSE;
    const bool modifier = e->ctrlKey || e->altKey || e->metaKey;
    const auto key = BrowserKeys::Map(e->key, modifier);
    if (!key) return EM_FALSE;
    static_cast<WebApp*>(user)->KeyDown(*key);
    // Taken: Space would scroll, Backspace go back. Escape still leaves
    // fullscreen, which the browser does before any page hears of it.
    return *key == KeyRouter::Key::Escape ? EM_FALSE : EM_TRUE;
}

EM_BOOL onFocus(int type, const EmscriptenFocusEvent*, void* user) {
    static_cast<WebApp*>(user)->SetFocused(type == EMSCRIPTEN_EVENT_FOCUS);
    return EM_FALSE;
}

void stepFrame(void* user) {
    static_cast<WebApp*>(user)->Step();
}

std::unique_ptr<FontAtlas> loadFont(std::string* whyNot) {
    return FontAtlas::Load(DESKBOUND_FONT_FILE, 1024, whyNot);
}

}  // namespace

WebApp::WebApp(Key, Runtime& runtime, const Options& options)
    : runtime_(&runtime), options_(options) {
    options_.maxFrameSeconds = std::clamp(options_.maxFrameSeconds, 0.001, 1.0);
    if (options_.fixedStep && !(*options_.fixedStep > 0.0)) options_.fixedStep.reset();
}

std::unique_ptr<WebApp> WebApp::Open(Runtime& runtime, const Options& options,
                                     std::string* whyNot) {
    auto app = std::make_unique<WebApp>(Key{}, runtime, options);
    if (!app->init(whyNot)) return nullptr;
    return app;
}

bool WebApp::init(std::string* whyNot) {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_TRUE;
    attrs.stencil = EM_TRUE;
    // The renderer smooths edges itself where the quality asks for it.
    attrs.antialias = EM_FALSE;
    attrs.premultipliedAlpha = EM_TRUE;
    attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_DEFAULT;
    context_ = emscripten_webgl_create_context(options_.canvas.c_str(), &attrs);
    if (context_ <= 0) {
        if (whyNot) *whyNot = "this browser offers no WebGL2";
        return false;
    }
    emscripten_webgl_make_context_current(context_);

    std::string why;
    atlas_ = loadFont(&why);
    if (!atlas_) {
        if (whyNot) *whyNot = why;
        return false;
    }
    GlRenderer::Options ro;
    ro.dialect = GlProgram::Dialect::Essl300;
    ro.drawToWindow = true;
    renderer_ = GlRenderer::Create(ro, *atlas_, &why);
    if (!renderer_) {
        if (whyNot) *whyNot = "cannot draw with WebGL2: " + why;
        return false;
    }
    // A phone's browser draws a dense screen with a modest GPU: it starts with
    // soft shadows of a few taps and no multisampling, and the frame times
    // then pick the level that holds the display's rate.
    renderer_->SetQuality(RenderQuality::ForLevel(options_.quality.value_or(kWebQualityLevel)));
    builder_ = std::make_unique<RenderQueueBuilder>(*atlas_);

    World& world = runtime_->world();
    if (!world.GetService<Screen>()) world.SetService(std::make_unique<Screen>());
    if (!world.GetService<PointerRouter>())
        world.SetService(std::make_unique<PointerRouter>(world));
    if (!world.GetService<KeyRouter>()) world.SetService(std::make_unique<KeyRouter>());
    if (!world.GetService<TextureLibrary>()) world.SetService(std::make_unique<TextureLibrary>());
    updatePixelSize();
    // The routers are found anew each frame, so a replaced one is used.
    runtime_->SetInputHook([&world] {
        if (auto* r = world.GetService<PointerRouter>()) r->ProcessInput();
        if (auto* k = world.GetService<KeyRouter>()) k->ProcessInput();
    });
    // The sound device keeps time with the frame, after the drawing.
    runtime_->SetRenderHook([this, &world] {
        renderScene();
        if (auto* audio = world.GetService<AudioDevice>()) {
            audio->Update(world.clock().unscaledDeltaTime());
        }
    });
    world.clock().SetMaxDelta(options_.maxFrameSeconds);
    if (options_.fixedStep) world.clock().SetFixedStep(*options_.fixedStep);
    installCallbacks();
    return true;
}

void WebApp::installCallbacks() {
    const char* canvas = options_.canvas.c_str();
    // Presses start on the canvas; releases and moves count anywhere, so a
    // press dragged off the page still ends.
    emscripten_set_mousedown_callback(canvas, this, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, onMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, onMouse);
    emscripten_set_touchstart_callback(canvas, this, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback(canvas, this, EM_TRUE, onTouch);
    emscripten_set_touchend_callback(canvas, this, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback(canvas, this, EM_TRUE, onTouch);
    emscripten_set_wheel_callback(canvas, this, EM_TRUE, onWheel);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, onVisibility);
    // Keys and the focus belong to the window: the canvas never holds the
    // focus. Not while capturing: a button of the page losing the focus to
    // another is no leaving of the window.
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKeyDown);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, onFocus);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, onFocus);
    EmscriptenVisibilityChangeEvent now;
    if (emscripten_get_visibility_status(&now) == EMSCRIPTEN_RESULT_SUCCESS) {
        hidden_ = now.hidden != 0;
    }
}

WebApp::~WebApp() {
    emscripten_cancel_main_loop();
    const char* canvas = options_.canvas.c_str();
    emscripten_set_mousedown_callback(canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchstart_callback(canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchmove_callback(canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchend_callback(canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchcancel_callback(canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_wheel_callback(canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, nullptr);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    if (runtime_) {
        runtime_->SetRenderHook({});
        runtime_->SetInputHook({});
    }
    renderer_.reset();
    if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

void WebApp::Start() {
    started_ = true;
    lastMs_ = emscripten_get_now();
    // 0 frames per second: the browser's animation frames, at the display's refresh.
    emscripten_set_main_loop_arg(stepFrame, this, 0, EM_FALSE);
}

void WebApp::updatePixelSize() {
    double cssWidth = 1.0;
    double cssHeight = 1.0;
    emscripten_get_element_css_size(options_.canvas.c_str(), &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    pixelRatio_ = std::isfinite(ratio) && ratio > 0.0 ? ratio : 1.0;
    const auto toPixels = [&](double css) {
        const double px = std::isfinite(css) ? std::round(css * pixelRatio_) : 1.0;
        return static_cast<int>(std::clamp(px, 1.0, static_cast<double>(kMaxPixels)));
    };
    const int width = toPixels(cssWidth);
    const int height = toPixels(cssHeight);
    if (width != pixelWidth_ || height != pixelHeight_) {
        emscripten_set_canvas_element_size(options_.canvas.c_str(), width, height);
        pixelWidth_ = width;
        pixelHeight_ = height;
    }
    float safe[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    web_app_safe_area(safe);
    if (auto* screen = runtime_->world().GetService<Screen>()) {
        screen->SetSize(pixelWidth_, pixelHeight_);
        screen->SetPixelRatio(static_cast<float>(pixelRatio_));
        screen->SetSafeInsets({safe[0], safe[1], safe[2], safe[3]});
    }
}

PointerRouter& WebApp::router() {
    World& world = runtime_->world();
    if (auto* r = world.GetService<PointerRouter>()) return *r;
    return world.SetService(std::make_unique<PointerRouter>(world));
}

void WebApp::PointerDown(int id, double cssX, double cssY) {
    if (paused()) return;
    if (std::find(pointersDown_.begin(), pointersDown_.end(), id) == pointersDown_.end()) {
        pointersDown_.push_back(id);
    }
    router().PointerDown(id, glm::vec2(static_cast<float>(cssX * pixelRatio_),
                                       static_cast<float>(cssY * pixelRatio_)));
}

void WebApp::PointerMove(int id, double cssX, double cssY) {
    if (paused()) return;
    router().PointerMove(id, glm::vec2(static_cast<float>(cssX * pixelRatio_),
                                       static_cast<float>(cssY * pixelRatio_)));
}

bool WebApp::PointerUp(int id, double cssX, double cssY) {
    // Only presses that started on the canvas end: a release elsewhere on
    // the page after a press there is none of the game's business.
    if (std::find(pointersDown_.begin(), pointersDown_.end(), id) == pointersDown_.end())
        return false;
    std::erase(pointersDown_, id);
    router().PointerUp(id, glm::vec2(static_cast<float>(cssX * pixelRatio_),
                                     static_cast<float>(cssY * pixelRatio_)));
    return true;
}

void WebApp::Wheel(double cssX, double cssY, double cssPixels) {
    if (paused() || !std::isfinite(cssPixels)) return;
    router().Wheel(
        glm::vec2(static_cast<float>(cssX * pixelRatio_), static_cast<float>(cssY * pixelRatio_)),
        static_cast<float>(std::clamp(cssPixels, -4000.0, 4000.0) * pixelRatio_));
}

void WebApp::PointerCancel(int id) {
    PointerUp(id, kOffScreen, kOffScreen);
}

void WebApp::SetHidden(bool hidden) {
    hidden_ = hidden;
    // Frames stop while hidden, so the pause must take effect now.
    if (paused() && !wasPaused_) pauseNow();
}

void WebApp::SetFocused(bool focused) {
    unfocused_ = !focused;
    if (paused() && !wasPaused_) pauseNow();
}

void WebApp::KeyDown(KeyRouter::Key key) {
    if (paused()) return;
    if (auto* keys = runtime_->world().GetService<KeyRouter>()) keys->Press(key);
}

// As the desktop does: the clock and the sound stop, then one still frame
// lets the game put up its pause screen before nothing runs any more.
void WebApp::pauseNow() {
    setPaused(true);
    if (!started_ || !firstFrameShown_) return;
    if (auto* keys = runtime_->world().GetService<KeyRouter>()) {
        keys->Press(KeyRouter::Key::Pause);
        runtime_->RunFrame(0.0);
    }
}

void WebApp::setPaused(bool paused) {
    World& world = runtime_->world();
    world.clock().SetPaused(paused);
    if (auto* audio = world.GetService<AudioDevice>()) audio->SetPaused(paused);
    if (paused) {
        // A press held when the tab went away is released off every button.
        const std::vector<int> held = pointersDown_;
        for (int id : held) PointerCancel(id);
    } else {
        // The time spent away is not game time, nor a frame time.
        lastMs_ = emscripten_get_now();
        if (autoQuality_) autoQuality_->Restart();
    }
    wasPaused_ = paused;
}

void WebApp::StepInEvent() {
    // Its time and the next frame's are cut short by it: neither says how
    // fast frames are.
    unjudgedFrames_ = 2;
    Step();
}

void WebApp::Step() {
    if (paused()) {
        if (!wasPaused_) pauseNow();
        return;
    }
    if (wasPaused_) setPaused(false);
    updatePixelSize();
    const double now = emscripten_get_now();
    const double seconds = std::max(0.0, (now - lastMs_) / 1000.0);
    lastMs_ = now;
    if (unjudgedFrames_ > 0) {
        --unjudgedFrames_;
    } else {
        judgeQuality(seconds);
    }
    // The clock clamps a stall to the longest frame it allows.
    runtime_->RunFrame(seconds);
    if (!firstFrameShown_) {
        firstFrameShown_ = true;
        web_app_first_frame();
    }
}

// The browser paces frames to the display, so the time between two is the
// frame's cost once it no longer fits.
void WebApp::judgeQuality(double frameSeconds) {
    if (options_.quality) return;
    auto* store = runtime_->world().GetService<KeyValueStore>();
    if (!autoQuality_) {
        const int level = std::clamp(
            store ? store->GetInt(RenderQuality::kStoreKey, kWebQualityLevel) : kWebQualityLevel,
            RenderQuality::kLowest, RenderQuality::kHighest);
        autoQuality_ = std::make_unique<AutoQuality>(level, RenderQuality::kLowest,
                                                     RenderQuality::kHighest, 1.0 / 60.0);
        renderer_->SetQuality(RenderQuality::ForLevel(level));
        return;
    }
    if (!autoQuality_->OnFrame(frameSeconds)) return;
    renderer_->SetQuality(RenderQuality::ForLevel(autoQuality_->level()));
    if (store) store->SetInt(RenderQuality::kStoreKey, autoQuality_->level());
}

int WebApp::qualityLevel() const {
    return renderer_->quality().level;
}

void WebApp::renderScene() {
    World& world = runtime_->world();
    builder_->Build(world, queue_);
    renderer_->Render(queue_, pixelWidth_, pixelHeight_, world.GetService<TextureLibrary>());
}

}  // namespace engine
