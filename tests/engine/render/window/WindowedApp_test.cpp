#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include <gtest/gtest.h>

#include "engine/anim/Renderer.h"
#include "engine/app/Runtime.h"
#include "engine/app/sdl/WindowManagerCheck.h"
#include "engine/app/sdl/WindowedApp.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/render/RenderQuality.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/KeyRouter.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/engine/render/window/TestOffice.h"
#include "tests/engine/render/window/XvfbDisplay.h"

// The system's D-Bus library, which SDL starts, keeps a buffer for the life
// of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

namespace {

XvfbDisplay& Display() {
    // Made on first use and kept until the process ends, so the tests share one display.
    static XvfbDisplay display;
    return display;
}

struct Rgb {
    int r, g, b;
};

// Opens a 640 x 400 window around a fresh Runtime for each test, or skips the test when there is
// no display.
class WindowedAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP leaves this function only; a SetUp that builds on it has to ask IsSkipped
        // itself.
        if (!Display().ok()) GTEST_SKIP() << Display().reason();
        engine::WindowOptions o;
        o.width = 640;
        o.height = 400;
        std::string why;
        app_ = engine::WindowedApp::Open(runtime_, o, &why);
        ASSERT_TRUE(app_) << why;
    }

    engine::World& world() { return runtime_.world(); }

    // A screen-space canvas with a dark panel at the top-left and a light label on it.
    engine::Text& AddLabel(const std::string& text) {
        engine::GameObject& canvasGo = world().CreateGameObject("Hud");
        canvasGo.AddComponent<engine::RectTransform>();
        canvasGo.AddComponent<engine::Canvas>();
        engine::GameObject& panel = world().CreateGameObject("Panel", &canvasGo.transform());
        auto& prt = panel.AddComponent<engine::RectTransform>();
        // Anchor and pivot are the top-left corner, so the panel covers x 10 to 230 and y 10 to 66
        // from the top. The pixel counts and mouse positions in the tests depend on this.
        prt.SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
        prt.SetPivot({0.0f, 1.0f});
        prt.SetAnchoredPosition({10.0f, -10.0f});
        prt.SetSizeDelta({220.0f, 56.0f});
        panel.AddComponent<engine::Image>().SetColor({0.1f, 0.12f, 0.16f, 1.0f});
        engine::GameObject& label = world().CreateGameObject("Money", &panel.transform());
        auto& lrt = label.AddComponent<engine::RectTransform>();
        lrt.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
        lrt.SetSizeDelta({0.0f, 0.0f});
        auto& t = label.AddComponent<engine::Text>();
        t.SetText(text);
        t.SetFontSize(36.0f);
        t.SetColor({1.0f, 1.0f, 1.0f, 1.0f});
        t.SetAlignment(engine::Text::Alignment::MiddleCenter);
        return t;
    }

    Rgb PixelAt(const std::vector<std::uint8_t>& px, int x, int y) const {
        // Four bytes a pixel, rows from the top, pixelWidth() pixels a row. x and y must lie
        // inside the frame, as the index is not checked.
        const std::size_t i = (static_cast<std::size_t>(y) * app_->pixelWidth() + x) * 4;
        return {px[i], px[i + 1], px[i + 2]};
    }

    void RunFrames(int n) {
        // A failed ASSERT returns from this helper alone: the test is marked as failed but carries
        // on.
        for (int i = 0; i < n; ++i) ASSERT_TRUE(app_->Step());
    }

    static void Push(Uint32 type, Uint8 windowEvent = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_WINDOWEVENT) e.window.event = windowEvent;
        // SDL copies the event into its queue, so a local one is enough.
        SDL_PushEvent(&e);
    }

    // Members are destroyed in reverse order: app_ goes before the runtime it was opened on, so
    // keep it below.
    engine::Runtime runtime_;
    std::unique_ptr<engine::WindowedApp> app_;
};

TEST_F(WindowedAppTest, OpensAtLeastTheAskedContextAndSizesTheScreen) {
    EXPECT_FALSE(app_->contextDescription().empty());
    const auto* screen = world().GetService<engine::Screen>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->width(), app_->pixelWidth());
    EXPECT_EQ(screen->height(), app_->pixelHeight());
}

// Every quality level draws the whole office and the text as readable as the
// full look does.
class WindowedAppQualityTest : public WindowedAppTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        WindowedAppTest::SetUp();
        if (IsSkipped()) return;
        // The base has already opened a window without the level under test. It is closed first,
        // so that two are not open on one runtime.
        app_.reset();
        engine::WindowOptions o;
        o.width = 640;
        o.height = 400;
        o.quality = GetParam();
        std::string why;
        app_ = engine::WindowedApp::Open(runtime_, o, &why);
        ASSERT_TRUE(app_) << why;
    }
};

TEST_P(WindowedAppQualityTest, DrawsTheLitOfficeAndReadableText) {
    EXPECT_EQ(app_->qualityLevel(), GetParam());
    test_office::Build(world(), 4, 3);
    AddLabel("$ 1250");
    RunFrames(3);
    const auto px = app_->ReadPixels();
    const int w = app_->pixelWidth();
    const int h = app_->pixelHeight();
    ASSERT_EQ(px.size(), static_cast<std::size_t>(w) * h * 4);
    // For a person to look at: DESKBOUND_TEST_SHOTS=dir keeps the frame.
    if (const char* dir = std::getenv("DESKBOUND_TEST_SHOTS")) {
        EXPECT_TRUE(app_->SaveScreenshot(std::string(dir) + "/office-" +
                                         std::to_string(GetParam()) + ".png"));
    }

    // The office: many distinct colours in the middle of the screen (floor
    // tiles in light and shade, desks, screens, figures).
    std::set<int> colours;
    for (int y = h / 4; y < h * 3 / 4; y += 3) {
        for (int x = w / 4; x < w * 3 / 4; x += 3) {
            const Rgb c = PixelAt(px, x, y);
            colours.insert((c.r / 32) * 64 + (c.g / 32) * 8 + c.b / 32);
        }
    }
    EXPECT_GE(colours.size(), 8u);

    // The camera's background shows where nothing is, and the centre is not it.
    const Rgb corner = PixelAt(px, w - 2, h - 2);
    EXPECT_NEAR(corner.r, 41, 3);
    EXPECT_NEAR(corner.b, 69, 3);
    const Rgb centre = PixelAt(px, w / 2, h / 2);
    EXPECT_GT(std::abs(centre.r - corner.r) + std::abs(centre.g - corner.g) +
                  std::abs(centre.b - corner.b),
              40);

    // The label: light glyph pixels on the dark panel, inside the panel only.
    int light = 0;
    int dark = 0;
    for (int y = 10; y < 66; ++y) {
        for (int x = 10; x < 230; ++x) {
            const Rgb c = PixelAt(px, x, y);
            const int sum = c.r + c.g + c.b;
            if (sum > 600) ++light;
            if (sum < 120) ++dark;
        }
    }
    EXPECT_GT(light, 150) << "glyph pixels";
    EXPECT_GT(dark, 4000) << "panel pixels";
    EXPECT_LT(light, dark);

    // Smoothed edges: along the office's left outline the first pixel off
    // the background lies between it and the office's colour on most rows
    // at the full look (a stretched scene blends them too); at medium the
    // edge is hard.
    int rows = 0;
    int blended = 0;
    for (int y = h / 4; y < h * 3 / 4; ++y) {
        int x = 0;
        auto off = [&](int at) {
            const Rgb c = PixelAt(px, at, y);
            return std::max(
                {std::abs(c.r - corner.r), std::abs(c.g - corner.g), std::abs(c.b - corner.b)});
        };
        while (x < w - 2 && off(x) <= 8) ++x;
        const Rgb edge = PixelAt(px, x, y);
        const Rgb inside = PixelAt(px, x + 2, y);
        const int span = inside.r + inside.g + inside.b - corner.r - corner.g - corner.b;
        if (x >= w - 2 || std::abs(span) < 60) continue;
        ++rows;
        const float t =
            static_cast<float>(edge.r + edge.g + edge.b - corner.r - corner.g - corner.b) /
            static_cast<float>(span);
        blended += t > 0.12f && t < 0.88f;
    }
    ASSERT_GT(rows, h / 4);
    if (GetParam() == engine::RenderQuality::kHighest) {
        EXPECT_GT(blended, rows / 2);
    } else if (GetParam() == 2) {
        EXPECT_LT(blended, rows / 5);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, WindowedAppQualityTest, ::testing::Values(0, 1, 2, 3));

// Both offices use the same three mesh kinds, box, quad and cylinder, and the label stays, so the
// larger scene may add instances but no draws.
TEST_F(WindowedAppTest, DrawCallsStayBoundedAndDoNotGrowWithTheOffice) {
    test_office::Build(world(), 3, 2);
    AddLabel("Day 1");
    RunFrames(2);
    const int small = app_->drawCalls();
    EXPECT_EQ(small, app_->lastQueue().DrawCalls());

    // Replace the scene with a big office: 20 x 20 desks and 100 figures.
    for (auto* r : world().FindObjectsOfType<engine::Renderer>()) world().Destroy(r->gameObject());
    for (auto* c : world().FindObjectsOfType<engine::Camera>()) world().Destroy(c->gameObject());
    // One frame in between, so the old office is out of the world before the new one comes in.
    RunFrames(1);
    test_office::Build(world(), 20, 100);
    RunFrames(2);
    // The big office has 20 * 20 * 7 + 100 * 6 = 3400 renderers; the bound leaves room for culled
    // ones.
    EXPECT_GT(app_->lastQueue().InstanceCount(), 2400u);
    EXPECT_EQ(app_->drawCalls(), small);
    EXPECT_LT(app_->drawCalls(), 64);
}

// Static shadows are kept between frames and only the moving casters drawn
// over them: whatever moved, the picture is what drawing every shadow anew gives.
TEST_F(WindowedAppTest, KeptStaticShadowsDrawWhatDrawingThemAnewDoes) {
    test_office::Build(world(), 3, 2);
    std::vector<engine::Transform*> desks;
    std::vector<engine::Transform*> figures;
    for (auto* r : world().FindObjectsOfType<engine::Renderer>()) {
        engine::Transform* root = &r->transform();
        while (root->parent()) root = root->parent();
        const std::string& name = root->gameObject().name();
        r->SetStatic(name != "Employee");
        auto& list = name == "Employee" ? figures : desks;
        if (name != "Part" && std::find(list.begin(), list.end(), root) == list.end()) {
            list.push_back(root);
        }
    }
    ASSERT_EQ(figures.size(), 2u);
    ASSERT_GE(desks.size(), 2u);
    RunFrames(2);
    auto nudge = [](engine::Transform* t, const glm::vec3& by) {
        t->SetPosition(t->position() + by);
    };
    nudge(figures[0], {1.2f, 0.0f, 0.5f});  // its old shadow must go
    RunFrames(1);
    nudge(desks[0], {0.0f, 0.0f, 0.4f});  // the static shadows are drawn again
    RunFrames(1);
    nudge(figures[1], {-0.8f, 0.0f, 0.3f});
    RunFrames(1);
    const auto kept = app_->ReadPixels();

    for (auto* r : world().FindObjectsOfType<engine::Renderer>()) r->SetStatic(false);
    RunFrames(1);
    const auto anew = app_->ReadPixels();
    ASSERT_EQ(kept.size(), anew.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < kept.size(); ++i) differing += kept[i] != anew[i];
    EXPECT_EQ(differing, 0u);
}

TEST_F(WindowedAppTest, BackgroundPausesTimeRoutinesAndSound) {
    auto& audio =
        world().SetService<engine::AudioDevice>(std::make_unique<engine::NullAudioDevice>());
    test_office::Build(world(), 2, 1);
    struct Case {
        const char* name;
        Uint32 awayType;
        Uint8 awayEvent;
        Uint32 backType;
        Uint8 backEvent;
    };
    const Case cases[] = {
        {"focus", SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT,
         SDL_WINDOWEVENT_FOCUS_GAINED},
        {"minimise", SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT,
         SDL_WINDOWEVENT_RESTORED},
        {"app background", SDL_APP_DIDENTERBACKGROUND, 0, SDL_APP_DIDENTERFOREGROUND, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunFrames(2);
        Push(c.awayType, c.awayEvent);
        ASSERT_TRUE(app_->Step());
        EXPECT_TRUE(app_->paused());
        EXPECT_TRUE(world().clock().paused());
        EXPECT_TRUE(audio.Paused());
        // Read after the step that met the event, since that step may still run a last frame.
        const double time = world().clock().time();
        const auto frames = world().clock().frameCount();
        // Real time passes here, three times the 0.05 s allowed at the end of the round, so
        // counting the gap as game time would fail there.
        SDL_Delay(150);
        RunFrames(3);
        EXPECT_EQ(world().clock().time(), time);
        EXPECT_EQ(world().clock().frameCount(), frames) << "no frame runs in the background";

        Push(c.backType, c.backEvent);
        ASSERT_TRUE(app_->Step());
        EXPECT_FALSE(app_->paused());
        EXPECT_FALSE(audio.Paused());
        EXPECT_GT(world().clock().frameCount(), frames);
        // The time away is not game time: the first frame back is a normal one.
        EXPECT_LT(world().clock().time() - time, 0.05);
    }
}

// The game hears its keys in the input step of the next frame, once per
// press, and is told of the background in one last still frame, so it can
// put up its pause screen before nothing runs.
TEST_F(WindowedAppTest, KeysAndTheBackgroundReachTheGameInTheInputStep) {
    auto* keys = world().GetService<engine::KeyRouter>();
    ASSERT_NE(keys, nullptr);
    std::vector<engine::KeyRouter::Key> heard;
    std::vector<float> steps;
    keys->onKey().Add([&](engine::KeyRouter::Key k) {
        heard.push_back(k);
        steps.push_back(world().clock().deltaTime());
    });
    RunFrames(1);
    for (SDL_Keycode code : {SDLK_ESCAPE, SDLK_RETURN, SDLK_BACKSPACE, SDLK_p, SDLK_a}) {
        // Each key comes twice, as a press and as the repeat of a held key. Five keys give four
        // entries: the repeats are dropped, and SDLK_a is not passed on.
        for (bool repeat : {false, true}) {
            SDL_Event e{};
            e.type = SDL_KEYDOWN;
            e.key.keysym.sym = code;
            e.key.repeat = repeat ? 1 : 0;
            SDL_PushEvent(&e);
        }
    }
    RunFrames(1);
    using K = engine::KeyRouter::Key;
    EXPECT_EQ(heard, (std::vector<K>{K::Escape, K::Enter, K::Backspace, K::P}));
    heard.clear();
    steps.clear();
    Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
    RunFrames(3);
    // Three steps were run but the handler heard from one of them, with Pause in place of a key.
    EXPECT_EQ(heard, std::vector<K>{K::Pause});
    EXPECT_EQ(steps, std::vector<float>{0.0f}) << "the still frame advances no time";
    Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
    RunFrames(2);
    EXPECT_EQ(heard.size(), 1u);
}

// The test display has no window manager, so nothing carries out SDL's own
// fullscreen: F11 must still give a window of the display's size, and the
// game must lay out for the size the window really has; F11 again gives the
// window back as it was.
TEST_F(WindowedAppTest, F11WithoutAWindowManagerLaysOutForTheRealWindow) {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    if (engine::HonoursFullscreen(window)) GTEST_SKIP() << "a window manager runs on this display";
    SDL_Rect display{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
    auto f11 = [this] {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_F11;
        SDL_PushEvent(&e);
        RunFrames(3);
    };
    auto real = [window] {
        int w = 0, h = 0;
        EXPECT_TRUE(engine::DisplayedSize(window, w, h));
        return std::pair{w, h};
    };
    const auto* screen = world().GetService<engine::Screen>();
    RunFrames(2);
    const auto before = real();
    f11();
    EXPECT_EQ(real(), std::pair(display.w, display.h));
    EXPECT_EQ(std::pair(screen->width(), screen->height()), real());
    EXPECT_EQ(std::pair(app_->pixelWidth(), app_->pixelHeight()), real());
    f11();
    EXPECT_EQ(real(), before);
    EXPECT_EQ(std::pair(screen->width(), screen->height()), before);
}

TEST_F(WindowedAppTest, MouseClicksReachButtonsThroughTheRouting) {
    AddLabel("Play");
    auto* panel = world().FindObjectsOfType<engine::Image>().front();
    auto& button = panel->gameObject().AddComponent<engine::Button>();
    int clicks = 0;
    button.onClick().Add([&] { ++clicks; });
    RunFrames(1);
    // Press and release arrive before the same frame and still make one click. (40, 30) lies
    // inside the panel.
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = 40;
        e.button.y = 30;
        SDL_PushEvent(&e);
    }
    RunFrames(1);
    EXPECT_EQ(clicks, 1);
    // A press held when the window loses focus never becomes a click.
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 40;
    down.button.y = 30;
    SDL_PushEvent(&down);
    RunFrames(1);
    Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
    RunFrames(1);
    Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
    // Same button and place as the press, so it is the loss of focus that keeps this from being a
    // click.
    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&up);
    RunFrames(2);
    EXPECT_EQ(clicks, 1);
}

TEST_F(WindowedAppTest, ClosingTheWindowEndsTheLoop) {
    Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_CLOSE);
    EXPECT_FALSE(app_->Step());
    EXPECT_TRUE(app_->closed());
}

// Opens no window itself, since RunWindowed does that from the options it is given.
class RunWindowedTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Display().ok()) GTEST_SKIP() << Display().reason();
    }
};

TEST_F(RunWindowedTest, ScreenshotWritesAPngOfTheLastFrameAndExitsZero) {
    // The process id keeps test runs at the same time from writing the same file.
    const auto path = std::filesystem::temp_directory_path() /
                      ("deskbound_shot_" + std::to_string(getpid()) + ".png");
    engine::Runtime runtime;
    test_office::Build(runtime.world(), 3, 2);
    engine::WindowOptions o;
    o.width = 480;
    o.height = 320;
    o.screenshotPath = path.string();
    o.frames = 4;
    EXPECT_EQ(engine::RunWindowed(runtime, o), 0);
    EXPECT_EQ(runtime.world().clock().frameCount(), 4u);
    std::ifstream in(path, std::ios::binary);
    // Zeroed first, so that a missing or short file fails the comparison with the eight bytes a
    // PNG starts with.
    std::array<unsigned char, 8> head{};
    in.read(reinterpret_cast<char*>(head.data()), 8);
    const std::array<unsigned char, 8> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    EXPECT_EQ(head, png);
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    std::filesystem::remove(path);
}

TEST_F(RunWindowedTest, StartHooksComeOnceEachInTheirPlace) {
    // Work for other threads may start at videoStarted: after SDL's video
    // (which may fork) and before the GL context; firstFrameShown comes
    // with the first frame, not again.
    engine::Runtime runtime;
    test_office::Build(runtime.world(), 3, 2);
    engine::WindowOptions o;
    o.width = 320;
    o.height = 240;
    o.frames = 3;
    std::vector<std::string> seen;
    o.videoStarted = [&] {
        seen.push_back(std::string("video ") + (SDL_WasInit(SDL_INIT_VIDEO) ? "up" : "down") +
                       (SDL_GL_GetCurrentContext() ? ", context" : ", no context"));
    };
    o.firstFrameShown = [&] {
        seen.push_back("frame " + std::to_string(runtime.world().clock().frameCount()));
    };
    EXPECT_EQ(engine::RunWindowed(runtime, o, [&] { seen.emplace_back("set-up"); }), 0);
    // Three frames run but firstFrameShown is called once, when the frame count is 1. The set-up
    // callback comes after videoStarted and before the first frame.
    EXPECT_EQ(seen, (std::vector<std::string>{"video up, no context", "set-up", "frame 1"}));
}

TEST_F(RunWindowedTest, UnwritableScreenshotFailsWithOneLine) {
    engine::Runtime runtime;
    engine::WindowOptions o;
    o.width = 320;
    o.height = 240;
    o.screenshotPath = "/nonexistent-dir/shot.png";
    o.frames = 1;
    // Stderr is held back from here until GetCapturedStderr, which therefore has to follow the
    // run.
    testing::internal::CaptureStderr();
    EXPECT_EQ(engine::RunWindowed(runtime, o), engine::WindowedApp::kExitOutputLost);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("/nonexistent-dir/shot.png"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST(RunWindowedWithoutDisplay, SaysSoInOneLineAndSuggestsHeadless) {
    const char* saved = std::getenv("DISPLAY");
    // A copy, because setenv may change the text that getenv pointed to; saved itself is only
    // tested for null afterwards.
    const std::string keep = saved ? saved : "";
    setenv("DISPLAY", ":9999", 1);
    // Only X11 here: other drivers may find a console or a compositor instead.
    setenv("SDL_VIDEODRIVER", "x11", 1);
    engine::Runtime runtime;
    engine::WindowOptions o;
    o.frames = 1;
    testing::internal::CaptureStderr();
    const int code = engine::RunWindowed(runtime, o);
    // The environment is put back before the checks, so that later tests in this process find the
    // display they had, even if a check fails.
    unsetenv("SDL_VIDEODRIVER");
    const std::string err = testing::internal::GetCapturedStderr();
    if (saved) {
        setenv("DISPLAY", keep.c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
    EXPECT_EQ(code, 1);
    EXPECT_NE(err.find("--headless"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

}  // namespace

namespace {

// The same shaders, with their version line swapped, serve GLES 3.0.
TEST(WindowedAppGles, DrawsTheSameSceneOnGles) {
    if (!Display().ok()) GTEST_SKIP() << Display().reason();
    engine::Runtime runtime;
    test_office::Build(runtime.world(), 2, 1);
    engine::WindowOptions o;
    o.width = 320;
    o.height = 240;
    o.preferGles = true;
    std::string why;
    auto app = engine::WindowedApp::Open(runtime, o, &why);
    ASSERT_TRUE(app) << why;
    EXPECT_TRUE(app->gles()) << app->contextDescription();
    ASSERT_TRUE(app->Step());
    const auto px = app->ReadPixels();
    const std::size_t centre =
        (static_cast<std::size_t>(app->pixelHeight() / 2) * app->pixelWidth() +
         app->pixelWidth() / 2) *
        4;
    // The background's channels add up to 161, and the office in the middle must be more than 40
    // brighter. The bytes are added as ints, so the sum can't wrap.
    EXPECT_GT(px[centre] + px[centre + 1] + px[centre + 2], 41 + 51 + 69 + 40);
    EXPECT_EQ(app->drawCalls(), app->lastQueue().DrawCalls());
}

}  // namespace
