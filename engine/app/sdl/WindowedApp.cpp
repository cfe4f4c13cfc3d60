#include "engine/app/sdl/WindowedApp.h"

#include <cstdlib>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

#include "engine/app/Runtime.h"
#include "engine/app/WindowFit.h"
#include "engine/app/sdl/PngWriter.h"
#include "engine/app/sdl/WindowManagerCheck.h"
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
// The build may define its own path; loadFont tries this one last.
#define DESKBOUND_FONT_FILE "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
#endif

namespace engine {

namespace {

constexpr int kMousePointer = PointerRouter::kMousePointer;
// Points a text moves for one notch of the mouse wheel.
constexpr float kWheelNotchPoints = 40.0f;

// Touch fingers get ids of their own, clear of the mouse and of scripted presses.
std::optional<KeyRouter::Key> gameKey(SDL_Keycode key) {
    // Keys without a meaning for the game give nullopt, and HandleEvent then presses nothing. F11
    // is not listed because the window handles it itself.
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:  // a phone's back button
            return KeyRouter::Key::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyRouter::Key::Enter;
        case SDLK_BACKSPACE:
            return KeyRouter::Key::Backspace;
        case SDLK_SPACE:
            return KeyRouter::Key::Space;
        case SDLK_p:
            return KeyRouter::Key::P;
        default:
            return std::nullopt;
    }
}

int fingerPointer(SDL_FingerID finger) {
    // The mask keeps the low 30 bits, so the result lies in 1..0x40000000: it fits an int, is
    // never negative and never equals the mouse's 0. Finger 0 becomes 1, finger 5 becomes 6. The
    // cast to unsigned comes first because SDL's finger ids are signed.
    return 1 + static_cast<int>(static_cast<std::uint64_t>(finger) & 0x3fffffff);
}

std::unique_ptr<FontAtlas> loadFont(const std::string& asked, std::string* whyNot) {
    if (!asked.empty()) return FontAtlas::Load(asked, 1024, whyNot);
    auto atlas = FontAtlas::Load(DESKBOUND_FONT_FILE, 1024, whyNot);
    // The system's font, as the package's dependency puts it there.
    if (!atlas && whyNot) *whyNot += " (install the fonts-dejavu-core package)";
    return atlas;
}

}  // namespace

// Key is private, so only the class's own code can make one, while std::make_unique can still
// reach this public constructor. Nothing of SDL is touched here; the limits are applied once so
// later code can rely on them.
WindowedApp::WindowedApp(Key, Runtime& runtime, const WindowOptions& options)
    : runtime_(&runtime), options_(options) {
    options_.width = std::clamp(options_.width, 320, 16384);
    options_.height = std::clamp(options_.height, 240, 16384);
    options_.frames = std::clamp(options_.frames, 0, 1000000);
    options_.maxFrameSeconds = std::clamp(options_.maxFrameSeconds, 0.001, 1.0);
}

std::unique_ptr<WindowedApp> WindowedApp::Open(Runtime& runtime, const WindowOptions& options,
                                               std::string* whyNot) {
    auto app = std::make_unique<WindowedApp>(Key{}, runtime, options);
    // On failure the unique_ptr destroys the half-made app, and the destructor releases whatever
    // init had got hold of.
    if (!app->init(whyNot)) return nullptr;
    return app;
}

std::string WindowedApp::NoDisplayReason(std::string_view asked, std::string_view x11,
                                         std::string_view wayland, std::string_view driver) {
    if (asked.empty() && x11.empty() && wayland.empty()) {
        return "cannot open a window: no display found (DISPLAY and WAYLAND_DISPLAY are unset)";
    }
    // SDL's fallbacks draw nowhere: a player would see nothing at all.
    const bool nowhere = driver == "offscreen" || driver == "dummy";
    // A fallback driver is accepted when it was named: asked "dummy" and driver "dummy" gives no
    // reason, while DISPLAY set, nothing asked and driver "offscreen" does. An empty driver, as
    // before the start, never matches, so then only the first test counts.
    if (nowhere && driver != asked) {
        return "cannot open a window: no display found (SDL offers only its " +
               std::string(driver) + " driver)";
    }
    return {};
}

bool WindowedApp::init(std::string* whyNot) {
    // Touches drive the pointer routing themselves; SDL's copies as mouse
    // events (and the reverse) would press every button twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    const auto env = [](const char* name) -> std::string_view {
        const char* v = std::getenv(name);
        return v ? v : "";
    };
    if (!options_.appId.empty()) {
        // SDL 2 reads the class from its environment when its video starts.
        ::setenv("SDL_VIDEO_X11_WMCLASS", options_.appId.c_str(), 0);
        ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", options_.appId.c_str(), 0);
    }
    const std::string_view asked = env("SDL_VIDEODRIVER");
    const std::string_view x11 = env("DISPLAY");
    const std::string_view wayland = env("WAYLAND_DISPLAY");
    if (std::string why = NoDisplayReason(asked, x11, wayland, {}); !why.empty()) {
        if (whyNot) *whyNot = why;
        return false;
    }
    // Only the system the environment names: an absent X display must not
    // send SDL on through the other drivers (printing their noise) down to
    // one that draws nowhere.
    if (asked.empty() && x11.empty() != wayland.empty()) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, x11.empty() ? "wayland" : "x11");
    } else {
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    // A busy display server now and then refuses a connection: a few tries,
    // a fifth of a second apart, before the display counts as absent.
    int tries = 3;
    while (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0 && --tries > 0) SDL_Delay(200);
    if (tries == 0) {
        if (whyNot) {
            *whyNot =
                "cannot open a window: " +
                (x11.empty() ? std::string() : "no display at DISPLAY=" + std::string(x11) + ": ") +
                SDL_GetError();
        }
        return false;
    }
    videoStarted_ = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (std::string why = NoDisplayReason(asked, x11, wayland, driver ? driver : "?");
        !why.empty()) {
        if (whyNot) *whyNot = why;
        return false;
    }
    if (options_.videoStarted) std::exchange(options_.videoStarted, {})();
    if (!createContext(whyNot)) return false;

    std::string why;
    atlas_ = loadFont(options_.fontFile, &why);
    if (!atlas_) {
        if (whyNot) *whyNot = why;
        return false;
    }
    GlRenderer::Options ro;
    ro.dialect = gles_ ? GlProgram::Dialect::Essl300 : GlProgram::Dialect::Glsl330;
    ro.drawToWindow = true;
    renderer_ = GlRenderer::Create(ro, *atlas_, &why);
    if (!renderer_) {
        if (whyNot) *whyNot = "cannot draw with " + contextDescription_ + ": " + why;
        return false;
    }
    builder_ = std::make_unique<RenderQueueBuilder>(*atlas_);
    startQuality();

    installHooks();
    runtime_->world().clock().SetMaxDelta(options_.maxFrameSeconds);

    setIcon();
    if (options_.fullscreen) setFullscreen(true);
    SDL_ShowWindow(window_);
    lastCounter_ = SDL_GetPerformanceCounter();
    lastInput_ = lastCounter_;
    return true;
}

// Tries desktop 3.3 core and GLES 3.0, in the preferred order, and keeps the first window whose
// context really is of the kind and version asked. On success window_ and context_ are both set
// and the context is current; on failure both are null and `whyNot` has the last attempt's reason.
bool WindowedApp::createContext(std::string* whyNot) {
    struct Attempt {
        bool gles;
        int major;
        int minor;
    };
    std::vector<Attempt> attempts{{false, 3, 3}, {true, 3, 0}};
    if (options_.preferGles) std::swap(attempts[0], attempts[1]);
    std::string lastError = "no OpenGL context";
    if (options_.fitToDisplay && !captureRun()) {
        SDL_Rect usable{};
        // If the bounds cannot be read, the size asked for stays.
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
            const WindowFit::Size fit =
                WindowFit::Fit(options_.width, options_.height, usable.w, usable.h);
            options_.width = fit.width;
            options_.height = fit.height;
        }
    }
    for (const Attempt& a : attempts) {
        // Attributes persist between attempts and are read when the window and context are made.
        // So each attempt starts from the defaults and sets them before creating a window of its
        // own.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                            a.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, options_.width, options_.height,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE |
                                       SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
        if (!window_) {
            lastError = std::string("cannot open a window: ") + SDL_GetError();
            continue;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (context_) {
            // Drivers hand out newer versions than asked; anything at least as new will do.
            const int version = epoxy_gl_version();
            // Both queries read the current context, which SDL_GL_CreateContext has just made
            // current. The version is major times ten plus minor: 4.5 comes as 45, passes the 33
            // needed for desktop 3.3 and is described as "OpenGL 4.5", while 3.1 comes as 31 and
            // is turned down.
            const bool desktop = epoxy_is_desktop_gl();
            if (desktop == !a.gles && version >= a.major * 10 + a.minor) {
                gles_ = a.gles;
                contextDescription_ = std::string(desktop ? "OpenGL " : "OpenGL ES ") +
                                      std::to_string(version / 10) + "." +
                                      std::to_string(version % 10);
                break;
            }
            lastError = "the driver offers only " +
                        std::string(reinterpret_cast<const char*>(glGetString(GL_VERSION)));
            // The version text above has to be read before this, as glGetString needs a current
            // context.
            SDL_GL_DeleteContext(context_);
            context_ = nullptr;
        } else {
            lastError = std::string("no OpenGL 3.3 or GLES 3.0 context: ") + SDL_GetError();
        }
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (!context_) {
        if (whyNot) *whyNot = lastError;
        return false;
    }
    // A capture runs as fast as it can; play follows the display's refresh,
    // adaptively where the driver allows.
    if (captureRun() || !options_.vsync) {
        SDL_GL_SetSwapInterval(0);
    } else if (SDL_GL_SetSwapInterval(-1) != 0) {
        // Reached when the driver refuses adaptive sync (-1); this is plain vsync.
        SDL_GL_SetSwapInterval(1);
    }
    return true;
}

void WindowedApp::startQuality() {
    int hz = 0;
    SDL_DisplayMode mode;
    // A negative display index means SDL could not tell, and display 0 is taken instead.
    if (SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window_)), &mode) == 0) {
        hz = mode.refresh_rate;
    }
    // An unknown rate is taken as the common 60 Hz.
    const double period = 1.0 / static_cast<double>(hz >= 15 && hz <= 480 ? hz : 60);
    // The pacer must exist before setQuality, which sets its floor. Rates from 15 to 480 Hz are
    // believed: 144 gives a period of about 6.9 ms, while a reported 0 gives the 16.7 ms of 60 Hz.
    pacer_ = std::make_unique<FramePacer>(period);

    const int level = options_.quality >= 0 ? options_.quality : RenderQuality::kHighest;
    setQuality(level);
    // A capture with automatic quality stays at the highest level, so its picture does not depend
    // on how fast the machine is.
    if (options_.quality < 0 && !captureRun()) startAutoQuality();
}

void WindowedApp::startAutoQuality() {
    int level = RenderQuality::kHighest;
    if (auto* store = runtime_->world().GetService<KeyValueStore>()) {
        level = std::clamp(store->GetInt(kQualityKey, level), RenderQuality::kLowest,
                           RenderQuality::kHighest);
    }
    // The budget is a frame at the display's rate, but never more than 60
    // a second: faster displays need not cost the look.
    autoQuality_ = std::make_unique<AutoQuality>(
        level, RenderQuality::kLowest, RenderQuality::kHighest,
        std::max(pacer_->period(), 1.0 / 60.0), WindowOptions::kAutoQualityCores);
    setQuality(level);
}

void WindowedApp::setQuality(int level) {
    const RenderQuality q = RenderQuality::ForLevel(level);
    renderer_->SetQuality(q);
    // A cap of 30 frames a second becomes a floor of 0.033 s; no cap becomes 0. The value is kept
    // because paceAndMeasure sets the pacer's floor anew on each frame of play and has to combine
    // it with the resting one.
    qualityFloor_ = q.maxFramesPerSecond > 0 ? 1.0 / q.maxFramesPerSecond : 0.0;
    pacer_->SetFloor(qualityFloor_);
}

int WindowedApp::qualityLevel() const {
    return renderer_->quality().level;
}

void WindowedApp::paceAndMeasure(std::uint64_t frameStart, std::uint64_t swapStart) {
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const std::uint64_t shown = SDL_GetPerformanceCounter();
    // The processor time (the renderer's threads too) since the last frame.
    double used = -1.0;
    const std::clock_t cpu = std::clock();
    if (cpu != static_cast<std::clock_t>(-1)) {
        if (lastCpu_ != 0) used = static_cast<double>(cpu - lastCpu_) / CLOCKS_PER_SEC;
        lastCpu_ = cpu;
    }
    if (autoQuality_ && lastFrameStart_ != 0) {
        // The time since the last frame began, without the sleep that paced it.
        const double work =
            static_cast<double>(frameStart - lastFrameStart_) / frequency - sleptSeconds_;
        if (autoQuality_->OnFrame(work, used)) {
            setQuality(autoQuality_->level());
            if (auto* store = runtime_->world().GetService<KeyValueStore>()) {
                store->SetInt(kQualityKey, autoQuality_->level());
            }
        }
    }
    lastFrameStart_ = frameStart;
    sleptSeconds_ = 0.0;
    // A capture runs as fast as it can.
    if (captureRun()) return;
    // Left untouched where it may rest (the menu), the loop slows down, as
    // far as it takes to keep within the processor time a resting screen may
    // use (the renderer's threads count too).
    if (used >= 0.0) frameCpu_ = frameCpu_ * 0.9 + std::clamp(used, 0.0, 1.0) * 0.1;
    const bool resting =
        options_.restingScene >= 0 &&
        runtime_->world().scenes().activeSceneIndex() == options_.restingScene &&
        static_cast<double>(shown - lastInput_) / frequency >= WindowOptions::kRestSeconds;
    const double rest = resting
                            ? std::max(1.0 / std::clamp(options_.restingFramesPerSecond, 1, 240),
                                       std::min(frameCpu_ / WindowOptions::kRestingCores, 0.25))
                            : 0.0;
    pacer_->SetFloor(std::max(qualityFloor_, rest));
    const double sleep = pacer_->AfterPresent(static_cast<double>(shown) / frequency,
                                              static_cast<double>(shown - swapStart) / frequency);
    if (sleep > 0.0) {
        std::this_thread::sleep_for(std::chrono::duration<double>(sleep));
        sleptSeconds_ = sleep;
    }
}

// Also runs after a failed init, so each handle is tested. The render hook goes first because it
// captures `this`; the input hook holds only the world and stays. The renderer needs its context
// current to free GL objects, so it goes before the context, and the context before the window.
WindowedApp::~WindowedApp() {
    if (runtime_) runtime_->SetRenderHook({});
    if (context_) SDL_GL_MakeCurrent(window_, context_);
    renderer_.reset();
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    // Only what this window started: the sound device may still use SDL's audio.
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void WindowedApp::setIcon() {
    const int size = options_.iconSize;
    const std::size_t bytes = static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4;
    // The byte count must match exactly, for example 64 x 64 x 4 = 16384 for size 64; otherwise
    // the system's icon stays. Negative sizes are caught first, so their meaningless byte count is
    // never compared.
    if (size <= 0 || size > 1024 || options_.iconRgba.size() != bytes) return;
    // The surface borrows the pixels in options_ rather than copying them. SDL_SetWindowIcon takes
    // its own copy, so the surface can be freed right after.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(options_.iconRgba.data(), size, size, 32,
                                                           size * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

void WindowedApp::installHooks() {
    World& world = runtime_->world();
    if (!world.GetService<Screen>()) world.SetService(std::make_unique<Screen>());
    if (!world.GetService<PointerRouter>())
        world.SetService(std::make_unique<PointerRouter>(world));
    if (!world.GetService<KeyRouter>()) world.SetService(std::make_unique<KeyRouter>());
    // Where scenes put the pictures they paint in code; before the first
    // scene is built, so its builders find it.
    if (!world.GetService<TextureLibrary>()) world.SetService(std::make_unique<TextureLibrary>());
    // The hooks find the router anew each frame, so a replaced one is used.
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
    updatePixelSize();
}

// Points and pixels are read separately because they differ on high-DPI displays: a 1280-point
// window with 2560 pixels has a ratio of 2. Both are kept at 1 or more, since the ratio and
// HandleEvent's conversion divide by the window's size.
void WindowedApp::updatePixelSize() {
    SDL_GL_GetDrawableSize(window_, &pixelWidth_, &pixelHeight_);
    SDL_GetWindowSize(window_, &windowWidth_, &windowHeight_);
    pixelWidth_ = std::max(pixelWidth_, 1);
    pixelHeight_ = std::max(pixelHeight_, 1);
    windowWidth_ = std::max(windowWidth_, 1);
    windowHeight_ = std::max(windowHeight_, 1);
    if (auto* screen = runtime_->world().GetService<Screen>()) {
        screen->SetSize(pixelWidth_, pixelHeight_);
        screen->SetPixelRatio(static_cast<float>(pixelWidth_) / static_cast<float>(windowWidth_));
    }
}

bool WindowedApp::fullscreen() const {
    return fullscreenByHand_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                                    SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void WindowedApp::setFullscreen(bool full) {
    if (full == fullscreen()) return;
    if (full && !HonoursFullscreen(window_)) {
        SDL_Rect display{};
        const int index = SDL_GetWindowDisplayIndex(window_);
        if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &display) == 0) {
            SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
            SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
            SDL_SetWindowBordered(window_, SDL_FALSE);
            SDL_SetWindowPosition(window_, display.x, display.y);
            SDL_SetWindowSize(window_, display.w, display.h);
            fullscreenByHand_ = true;
        }
    } else if (!full && fullscreenByHand_) {
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
        SDL_SetWindowPosition(window_, windowedX_, windowedY_);
        fullscreenByHand_ = false;
    } else {
        SDL_SetWindowFullscreen(window_, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }
    updatePixelSize();
}

PointerRouter& WindowedApp::router() {
    World& world = runtime_->world();
    // The service may have been taken out since installHooks, so a missing router is made again
    // rather than losing the event.
    if (auto* r = world.GetService<PointerRouter>()) return *r;
    return world.SetService(std::make_unique<PointerRouter>(world));
}

bool WindowedApp::paused() const {
    // A capture must finish even when nobody is looking at the window.
    return !captureRun() && (minimised_ || unfocused_ || backgrounded_);
}

// Applies a change of pause state once; paused() only works out what the state should be, and
// wasPaused_ remembers what was last applied here.
void WindowedApp::setPaused(bool paused) {
    World& world = runtime_->world();
    world.clock().SetPaused(paused);
    if (auto* audio = world.GetService<AudioDevice>()) audio->SetPaused(paused);
    if (paused) {
        // A press held when the window went away is released off every button,
        // so it can never turn into a click later.
        for (int id : pointersDown_) router().PointerUp(id, {-1.0e6f, -1.0e6f});
        // Emptied so the next pause does not release the same presses again.
        pointersDown_.clear();
    } else {
        // The time spent away is not game time, nor a frame's time.
        lastCounter_ = SDL_GetPerformanceCounter();
        // Zero tells paceAndMeasure to skip its measurement for the first frame back.
        lastFrameStart_ = 0;
        pacer_->Reset();
        if (autoQuality_) autoQuality_->Restart();
    }
    wasPaused_ = paused;
}

void WindowedApp::HandleEvent(const SDL_Event& e) {
    if (e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_KEYDOWN ||
        e.type == SDL_FINGERDOWN || e.type == SDL_FINGERMOTION || e.type == SDL_MOUSEWHEEL) {
        lastInput_ = SDL_GetPerformanceCounter();
    }
    auto toPixels = [&](float x, float y) {
        return glm::vec2(x * static_cast<float>(pixelWidth_) / static_cast<float>(windowWidth_),
                         y * static_cast<float>(pixelHeight_) / static_cast<float>(windowHeight_));
    };
    auto pointerDown = [&](int id, const glm::vec2& at) {
        if (std::find(pointersDown_.begin(), pointersDown_.end(), id) == pointersDown_.end()) {
            pointersDown_.push_back(id);
        }
        router().PointerDown(id, at);
    };
    auto pointerUp = [&](int id, const glm::vec2& at) {
        std::erase(pointersDown_, id);
        router().PointerUp(id, at);
    };
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            closed_ = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            backgrounded_ = true;
            break;
        case SDL_APP_WILLENTERFOREGROUND:
        case SDL_APP_DIDENTERFOREGROUND:
            backgrounded_ = false;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    closed_ = true;
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    minimised_ = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    minimised_ = false;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    unfocused_ = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    unfocused_ = false;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    updatePixelSize();
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    // A paused game still shows its last state when uncovered.
                    if (paused() && !minimised_) {
                        renderScene();
                        present();
                    }
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
            if (e.key.repeat) break;
            if (auto key = gameKey(e.key.keysym.sym)) {
                if (auto* keys = runtime_->world().GetService<KeyRouter>()) keys->Press(*key);
            }
            if (e.key.keysym.sym == SDLK_F11) setFullscreen(!fullscreen());
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                pointerDown(kMousePointer, toPixels(static_cast<float>(e.button.x),
                                                    static_cast<float>(e.button.y)));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                pointerUp(kMousePointer,
                          toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) {
                router().PointerMove(kMousePointer, toPixels(static_cast<float>(e.motion.x),
                                                             static_cast<float>(e.motion.y)));
            }
            break;
        case SDL_MOUSEWHEEL:
            if (e.wheel.which != SDL_TOUCH_MOUSEID && e.wheel.y != 0) {
                int x = 0;
                int y = 0;
                SDL_GetMouseState(&x, &y);
                // A notch moves a text by about two lines; up the wheel is
                // back towards its start.
                const float notches = static_cast<float>(
                    e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? e.wheel.y : -e.wheel.y);
                const float ratio =
                    static_cast<float>(pixelHeight_) / static_cast<float>(windowHeight_);
                router().Wheel(toPixels(static_cast<float>(x), static_cast<float>(y)),
                               notches * kWheelNotchPoints * ratio);
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // Fingers come normalised to the window, 0..1.
            const glm::vec2 at(e.tfinger.x * static_cast<float>(pixelWidth_),
                               e.tfinger.y * static_cast<float>(pixelHeight_));
            const int id = fingerPointer(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) pointerDown(id, at);
            if (e.type == SDL_FINGERUP) pointerUp(id, at);
            if (e.type == SDL_FINGERMOTION) router().PointerMove(id, at);
            break;
        }
        default:
            break;
    }
}

bool WindowedApp::Step() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
    if (closed_) return false;
    if (paused()) {
        if (!wasPaused_) {
            setPaused(true);
            // One still frame, so the game can put up its pause screen before
            // nothing runs any more.
            if (auto* keys = runtime_->world().GetService<KeyRouter>()) {
                keys->Press(KeyRouter::Key::Pause);
                runtime_->RunFrame(0.0);
                present();
            }
        }
        // Nothing runs in the background; sleep until something happens.
        if (SDL_WaitEventTimeout(&e, 100)) HandleEvent(e);
        if (closed_) return false;
        if (paused()) return true;
    }
    if (wasPaused_) setPaused(false);
    updatePixelSize();
    const std::uint64_t now = SDL_GetPerformanceCounter();
    // A capture steps a steady sixtieth of a second a frame however fast the
    // machine draws, so its picture shows the same moment of the game on
    // every machine (and its recording says so).
    const double seconds = captureRun() ? kCaptureStepSeconds
                                        : static_cast<double>(now - lastCounter_) /
                                              static_cast<double>(SDL_GetPerformanceFrequency());
    lastCounter_ = now;
    // The clock clamps a stall to the longest frame it allows.
    runtime_->RunFrame(seconds);
    const std::uint64_t swapStart = SDL_GetPerformanceCounter();
    present();
    paceAndMeasure(now, swapStart);
    return true;
}

void WindowedApp::renderScene() {
    World& world = runtime_->world();
    // queue_ outlives the frame: ReadPixels draws it again and lastQueue hands it out.
    builder_->Build(world, queue_);
    renderer_->Render(queue_, pixelWidth_, pixelHeight_, world.GetService<TextureLibrary>());
}

void WindowedApp::present() {
    SDL_GL_SwapWindow(window_);
    // Moved out before the call, like videoStarted, so it runs after the first swap only.
    if (options_.firstFrameShown) std::exchange(options_.firstFrameShown, {})();
}

int WindowedApp::drawCalls() const {
    return renderer_->drawCalls();
}

std::vector<std::uint8_t> WindowedApp::ReadPixels() const {
    // The same queue drawn again gives the picture the window shows.
    if (renderer_->drewToWindow()) {
        // After a swap the back buffer's contents are undefined, so the picture is drawn again off
        // screen rather than read from the window.
        renderer_->RenderOffscreen(queue_, pixelWidth_, pixelHeight_,
                                   runtime_->world().GetService<TextureLibrary>());
    }
    return renderer_->ReadPixels(pixelWidth_, pixelHeight_);
}

bool WindowedApp::SaveScreenshot(const std::string& path, std::string* whyNot) const {
    return PngWriter::Write(path, pixelWidth_, pixelHeight_, ReadPixels(), whyNot);
}

int WindowedApp::Run() {
    // The store may have come with the game, after the window opened: the
    // level chosen last time is taken up from there.
    if (autoQuality_) startAutoQuality();
    // A capture needs at least one frame to save, so 0 becomes 1; in play, 0 means no limit.
    const int target = captureRun() ? std::max(options_.frames, 1) : options_.frames;
    const std::uint64_t startFrames = runtime_->world().clock().frameCount();
    while (Step()) {
        // Counted by the clock rather than by calls, because a paused Step returns true without
        // running a frame, and from startFrames, so frames run earlier do not count.
        const std::uint64_t ran = runtime_->world().clock().frameCount() - startFrames;
        if (target > 0 && ran >= static_cast<std::uint64_t>(target)) break;
    }
    // Also reached when the window is closed before the target; the last queue drawn is then what
    // gets saved.
    if (captureRun()) {
        std::string why;
        if (!SaveScreenshot(options_.screenshotPath, &why)) {
            std::fprintf(stderr, "deskbound: %s\n", why.c_str());
            return kExitOutputLost;
        }
    }
    return 0;
}

int RunWindowed(Runtime& runtime, const WindowOptions& options,
                const std::function<void()>& setUp) {
    std::string why;
    auto app = WindowedApp::Open(runtime, options, &why);
    if (!app) {
        std::fprintf(stderr, "deskbound: %s (run with --headless to play without a window)\n",
                     why.c_str());
        // Distinct from kExitOutputLost, so a caller can tell a window that never opened from a
        // lost screenshot.
        return 1;
    }
    if (setUp) {
        setUp();
        // The set-up may have put hooks of its own in place; the window's
        // draw and read the pointers as before.
        app->installHooks();
    }
    // The app is destroyed on return, which takes its render hook off the runtime and closes the
    // window while the caller's runtime still exists.
    return app->Run();
}

}  // namespace engine
