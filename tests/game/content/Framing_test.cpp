/*
 * Builds whole game and menu scenes without a window, lets the camera's framing settle, and then
 * measures where things land on screen. FramedGame does the setup for the game scene: it fills the
 * world with services, loads the scene at a chosen office size and runs frames until the office
 * stands. The tests then compare projected renderer bounds with HUD rectangles, and ask the
 * pointer router whether bubble buttons can be reached. The menu test does its own setup, since it
 * loads another scene. Measurements are in screen pixels with y down, so a smaller y is higher up.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/Renderer.h"
#include "engine/app/Runtime.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/MemoryFileSystem.h"
#include "engine/core/ScopedLogCapture.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerRouter.h"
#include "engine/ui/RectTransform.h"
#include "game/content/BubbleTemplate.h"
#include "game/content/GameScene.h"
#include "game/content/MenuScene.h"
#include "game/content/ScreenBillboard.h"
#include "game/employees/EmployeeUIController.h"
#include "game/office/IdlePoint.h"
#include "game/office/OfficeDesk.h"
#include "game/office/OfficeGenerator.h"
#include "game/office/WindowPoint.h"
#include "game/play/GameSetup.h"
#include "game/ui/GameUIController.h"

namespace game {
namespace {

// A plain row of test data, apart from engine::Screen, which FramedGame builds from it. The
// defaults let a row give just a size, meaning one pixel per point and no insets.
struct Screen {
    int width;  // pixels
    int height;
    float ratio = 1.0f;  // pixels per point
    // In points, top first and bottom third. At 3 pixels a point, {47, 0, 34, 0} takes 141 pixels
    // off the top and 102 off the bottom.
    engine::Screen::Insets safe{};
};

// A game scene at one office size on one screen, built the way the app
// builds it, with the office finished.
class FramedGame {
public:
    // Services go into the world before the scene that uses them is loaded. The frames then run
    // until the clock passes 0.1 * (2 * size) + 2 seconds: 2.4 for size 2 and 3.6 for size 8, or
    // about 72 and 108 steps of a thirtieth of a second.
    FramedGame(int size, Screen screen) {
        engine::World& w = runtime.world();
        w.clock().SetFixedStep(1.0 / 30.0);
        auto& s = w.SetService(std::make_unique<engine::Screen>(screen.width, screen.height));
        s.SetPixelRatio(screen.ratio);
        s.SetSafeInsets(screen.safe);
        // The type is spelled out so that the null device is registered as the AudioDevice
        // interface and not under its own class.
        w.SetService<engine::AudioDevice>(std::make_unique<engine::NullAudioDevice>());
        w.SetService(std::make_unique<engine::KeyValueStore>("/store", files));
        router = &w.SetService(std::make_unique<engine::PointerRouter>(w));
        // The hook keeps this, so a FramedGame has to stay where it was built; the tests hold each
        // one as a local.
        runtime.SetInputHook([this] { router->ProcessInput(); });
        GameData data = LoadGameData(DESKBOUND_TEST_DATA_DIR);
        // Overrides the shipped size before either scene is given the content, so the load below
        // builds the office the case asks for.
        data.content->tuning.Game.OfficeInitialSize = size;
        InstallMenuScene(w, data.content, data.settings);
        RegisterGameScene(w, data.content);
        w.scenes().LoadScene(kGameSceneIndex);
        // The builder's steps, the framing's delay and its move.
        while (w.clock().time() < 0.1 * (2 * size) + 2.0) runtime.RunFrame();
        // Looked up only now because the objects come with the loaded scene. Both pointers are
        // borrowed from the world and not owned here.
        camera = w.FindWithTag("MainCamera")->GetComponent<engine::Camera>();
        generator = w.FindObjectOfType<OfficeGenerator>();
    }

    // Pixels from the top taken by the HUD's top bar.
    float topBarPixels() {
        // The height is in canvas units and the scale factor turns it into pixels: 50 units at 2
        // pixels a unit are 100 pixels. It says nothing of where the bar sits, so the test with
        // safe insets uses the lower edge from hudRect instead.
        auto* hud = world().FindObjectOfType<GameUIController>();
        const auto* bar =
            hud->transform().Find("TopBar")->gameObject().GetComponent<engine::RectTransform>();
        return bar->rect().height * hud->gameObject().GetComponent<engine::Canvas>()->scaleFactor();
    }

    engine::World& world() { return runtime.world(); }

    // The HUD's part at `path`, in screen pixels, shown or not.
    engine::Rect hudRect(const char* path) {
        // The path starts below the HUD's own object and has to lead to a part with a
        // RectTransform.
        auto* hud = world().FindObjectOfType<GameUIController>();
        return hud->transform()
            .Find(path)
            ->gameObject()
            .GetComponent<engine::RectTransform>()
            ->screenRect();
    }

    // What the office's every renderer covers on screen, pixels.
    engine::Rect officeOnScreen() {
        // The corners start inside out, so the first visible box sets both. Boxes spanning 100 to
        // 200 and 150 to 400 across then join into 100 to 400.
        glm::vec2 lo(1e9f);
        glm::vec2 hi(-1e9f);
        for (const engine::Renderer* r : world().FindObjectsOfType<engine::Renderer>()) {
            // A hidden shape takes no room on screen, yet its bounds would still stretch the
            // union.
            if (!r->visible()) continue;
            const engine::Rect box = camera->WorldToScreenRect(r->worldBounds());
            lo = glm::min(lo, box.min());
            hi = glm::max(hi, box.max());
        }
        return engine::Rect::MinMax(lo, hi);
    }

    // Declared first, so it is constructed before the runtime and destroyed after it; logging from
    // setup to teardown falls within its life.
    engine::ScopedLogCapture quiet;
    engine::Runtime runtime{3};
    engine::MemoryFileSystem files;
    engine::PointerRouter* router = nullptr;
    engine::Camera* camera = nullptr;
    OfficeGenerator* generator = nullptr;
};

// Declared ahead because a test uses it before its definition further down.
bool Overlap(const engine::Rect& a, const engine::Rect& b);

const int kSizes[] = {2, 3, 5, 8};
// The same 16:9 shape wide, upright, and wide again at one and a half times the pixels, so framing
// that leans on the pixel count shows up.
const Screen kScreens[] = {{1280, 720}, {720, 1280}, {1920, 1080}};

// Labels a failure with its case, for example "size 5 on 1280x720".
std::string caseName(int size, Screen s) {
    return "size " + std::to_string(size) + " on " + std::to_string(s.width) + "x" +
           std::to_string(s.height);
}

// Every shape of the office, walls and furniture and the boss, is on screen
// and below the HUD's top bar.
TEST(Framing, TheWholeOfficeIsInViewBelowTheTopBar) {
    for (int size : kSizes) {
        for (Screen screen : kScreens) {
            SCOPED_TRACE(caseName(size, screen));
            FramedGame game(size, screen);
            ASSERT_NE(game.camera, nullptr);
            const float top = game.topBarPixels();
            int seen = 0;
            for (const engine::Renderer* r : game.world().FindObjectsOfType<engine::Renderer>()) {
                if (!r->visible()) continue;
                const engine::Rect box = game.camera->WorldToScreenRect(r->worldBounds());
                // ASSERT ends the test at the first shape out of view, instead of reporting each
                // shape of a badly framed office.
                ASSERT_GE(box.xMin(), 0.0f) << r->gameObject().name();
                ASSERT_LE(box.xMax(), static_cast<float>(screen.width)) << r->gameObject().name();
                ASSERT_GE(box.yMin(), top) << r->gameObject().name();
                ASSERT_LE(box.yMax(), static_cast<float>(screen.height)) << r->gameObject().name();
                ++seen;
            }
            // Guards against passing on a nearly empty scene: size 2 needs more than 40 visible
            // shapes and size 8 more than 640.
            EXPECT_GT(seen, 10 * size * size);
        }
    }
}

// On every shape of screen the game is played on, the office is framed in
// the room the HUD leaves: whole, between the bar and the buttons, upright
// across at least 85 % of the width, and never with the CV card over its
// middle.
TEST(Framing, TheOfficeFillsTheRoomTheHudLeavesOnEveryScreen) {
    struct Shape {
        const char* name;
        Screen screen;
        // Set by hand for each row; it turns on the width and card checks, which the wide screens
        // are not held to.
        bool upright;
    };
    const Shape shapes[] = {
        {"small phone", {1080, 1920, 3.0f}, true},
        {"phone", {1170, 2532, 3.0f}, true},
        {"large phone", {1290, 2796, 3.0f}, true},
        {"notched phone", {1170, 2532, 3.0f, {47, 0, 34, 0}}, true},
        {"phone on its side", {2532, 1170, 3.0f}, false},
        {"notched phone on its side", {2532, 1170, 3.0f, {0, 47, 21, 47}}, false},
        {"tablet", {1536, 2048, 2.0f}, true},
        {"tablet on its side", {2048, 1536, 2.0f}, false},
        {"laptop", {1280, 800, 1.0f}, false},
        {"large screen", {2560, 1440, 1.0f}, false},
    };
    for (const Shape& shape : shapes) {
        for (int size : {3, 5, 8}) {
            SCOPED_TRACE(std::string(shape.name) + ", " + caseName(size, shape.screen));
            FramedGame game(size, shape.screen);
            const engine::Rect office = game.officeOnScreen();
            const engine::Rect safe = game.world().GetService<engine::Screen>()->safeArea();
            // The limit is the safe area, not the screen's edge. On the notched phone on its side
            // the office must lie between 141 and 2391 across, and end by 1107 down.
            EXPECT_GE(office.x, safe.x);
            EXPECT_LE(office.xMax(), safe.xMax());
            EXPECT_GE(office.y, game.hudRect("TopBar").yMax());
            EXPECT_LE(office.yMax(), safe.yMax());
            if (shape.upright) {
                // The full width will do as the measure because the upright rows have no side
                // insets. At 1170 pixels the office must span at least 994.5.
                EXPECT_GE(office.width, 0.85f * static_cast<float>(shape.screen.width));
                EXPECT_LE(office.yMax(), game.hudRect("CV").y) << "the CV card covers the office";
            }
            // The middle third each way: never under the card or the buttons.
            const engine::Rect middle{office.x + office.width / 3.0f,
                                      office.y + office.height / 3.0f, office.width / 3.0f,
                                      office.height / 3.0f};
            // The outer thirds may be covered, as a card beside the office on a wide screen can
            // need. An office from 300 to 900 across must keep 500 to 700 clear.
            for (const char* part : {"CV", "SoundButton", "PauseButton"}) {
                EXPECT_FALSE(Overlap(game.hudRect(part), middle))
                    << "the " << part << " covers the office's middle";
            }
        }
    }
}

// Over every spot an employee stands at, a bubble's answer buttons can be
// tapped: on screen, not covered by the HUD.
TEST(Framing, ABubbleOverAnySpotCanBeTapped) {
    const engine::TemplatePtr bubbleTemplate = BubbleTemplate::Make();
    for (int size : {2, 5, 8}) {
        for (Screen screen : kScreens) {
            SCOPED_TRACE(caseName(size, screen));
            FramedGame game(size, screen);
            std::vector<glm::vec3> spots;
            for (const auto& desk : game.generator->DeskList()) {
                spots.push_back(desk->Transform()->position());
            }
            for (const auto& idle : game.generator->IdleList()) {
                spots.push_back(idle->transform().position());
            }
            for (const auto& window : game.generator->WindowList()) {
                spots.push_back(window->transform().position());
            }
            // With no spots the loop below would pass without checking a button.
            ASSERT_FALSE(spots.empty());
            // One bubble is moved from spot to spot, so each spot is judged without neighbours
            // crowding it; the crowd has its own test.
            engine::GameObject& bubble = game.world().Instantiate(*bubbleTemplate);
            auto* ui = bubble.GetComponentInChildren<EmployeeUIController>();
            ui->EnablePayRaise(std::string("$10"));
            for (const glm::vec3& spot : spots) {
                bubble.transform().SetPosition(spot);
                // The bubble has to go through a frame at its new spot before the router is asked
                // about its buttons.
                game.runtime.RunFrame();
                for (const char* name : {"Accept", "Decline"}) {
                    const engine::Button* b = bubble.transform()
                                                  .Find(std::string("Body/AnswerRequest/") + name)
                                                  ->gameObject()
                                                  .GetComponent<engine::Button>();
                    glm::vec2 at;
                    // The router also fills in the point it tried, which the failure message
                    // prints.
                    EXPECT_TRUE(game.router->IsReachable(*b, &at))
                        << name << " over " << spot.x << "," << spot.z << " at " << at.x << ","
                        << at.y;
                }
            }
        }
    }
}

// The comparisons are strict, so rectangles that only share an edge do not overlap: 0 to 100 and
// 100 to 200 are apart.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

// Paths are relative to the bubble's Body, so "AnswerRequest/Accept" finds
// "Body/AnswerRequest/Accept". The mood mark hangs outside Body and is looked up directly.
engine::RectTransform& Element(engine::GameObject& bubble, const std::string& path) {
    return *bubble.transform()
                .Find("Body/" + path)
                ->gameObject()
                .GetComponent<engine::RectTransform>();
}

// Many employees asking at once in the biggest office, with money changes
// going on around them: every answer button is on screen and reachable, no
// two request panels overlap, and no money change covers a panel. A button
// never shrinks below a finger's size, so a smaller screen holds fewer.
TEST(Framing, ManyRequestsAtOnceLeaveEveryAnswerButtonPressable) {
    const engine::TemplatePtr bubbleTemplate = BubbleTemplate::Make();
    struct Case {
        Screen screen;
        // How many of the 40 bubbles ask; the others stand by as earners, 10 on the larger screens
        // and 30 on the smaller.
        std::size_t asking;
    };
    for (const Case c : {Case{{1920, 1080}, 30}, Case{{1080, 1920}, 30}, Case{{1280, 720}, 10},
                         Case{{720, 1280}, 10}}) {
        const Screen screen = c.screen;
        SCOPED_TRACE(caseName(8, screen) + ", " + std::to_string(c.asking) + " asking");
        FramedGame game(8, screen);
        std::vector<glm::vec3> spots;
        for (const auto& desk : game.generator->DeskList()) {
            spots.push_back(desk->Transform()->position());
        }
        for (const auto& idle : game.generator->IdleList()) {
            spots.push_back(idle->transform().position());
        }
        // The loop below indexes the first 40 spots without checking again.
        ASSERT_GE(spots.size(), 40u);
        std::vector<engine::GameObject*> asking;
        std::vector<engine::GameObject*> earning;
        for (std::size_t i = 0; i < 40; ++i) {
            engine::GameObject& bubble = game.world().Instantiate(*bubbleTemplate);
            bubble.transform().SetPosition(spots[i]);
            auto* ui = bubble.GetComponentInChildren<EmployeeUIController>();
            // This frame must come before the calls that show a request or a money change, or it
            // would hide what they had just shown.
            game.runtime.RunFrame();  // its first frame hides the popups
            if (i < c.asking) {
                ui->EnableUI(i % 2 ? EmployeeController::RequestType::Holidays
                                   : EmployeeController::RequestType::PayRaise,
                             "15");
                asking.push_back(&bubble);
            } else {
                earning.push_back(&bubble);
            }
            // Every third bubble gets a change, 14 in all. With 30 asking, 10 of them fall on
            // asking bubbles and 4 on earners; odd ones lose 5 and even ones gain 12.
            if (i % 3 == 0) ui->EnableMoneyChange(i % 2 ? -5 : 12);
        }
        // The last bubble was switched on after its own frame, so no frame has yet run with the
        // full crowd in place.
        game.runtime.RunFrame();
        game.runtime.RunFrame();

        std::vector<engine::Rect> panels;
        for (engine::GameObject* bubble : asking) {
            const auto* ui = bubble->GetComponent<EmployeeUIController>();
            ASSERT_NE(ui->activeObject(), nullptr);
            panels.push_back(
                ui->activeObject()->GetComponent<engine::RectTransform>()->screenRect());
            for (const char* name : {"Accept", "Decline"}) {
                const auto* b = Element(*bubble, std::string("AnswerRequest/") + name)
                                    .gameObject()
                                    .GetComponent<engine::Button>();
                glm::vec2 at;
                // The panel is already in the list, so the bubble number in the message counts
                // from one.
                EXPECT_TRUE(game.router->IsReachable(*b, &at))
                    << name << " of bubble " << panels.size() << " at " << at.x << "," << at.y;
            }
        }
        // However far its bubble went, the mood mark stays beside the head.
        for (engine::GameObject* bubble : asking) {
            const auto* mood = bubble->transform()
                                   .Find("Mood")
                                   ->gameObject()
                                   .GetComponent<engine::RectTransform>();
            const glm::vec3 head =
                game.camera->WorldToScreenPoint(bubble->GetComponent<ScreenBillboard>()->spot());
            const engine::Rect r = mood->screenRect();
            // The limit grows with the mark: one 40 pixels wide must have its centre within 120
            // pixels of the head.
            EXPECT_LT(glm::distance(r.center(), glm::vec2(head)), 3.0f * r.width);
        }
        for (std::size_t i = 0; i < panels.size(); ++i) {
            // Starting at i + 1 tests each pair once and no panel against itself; 30 panels make
            // 435 pairs.
            for (std::size_t j = i + 1; j < panels.size(); ++j) {
                EXPECT_FALSE(Overlap(panels[i], panels[j])) << "panels " << i << " and " << j;
            }
        }
        for (auto* group : {&asking, &earning}) {
            for (engine::GameObject* bubble : *group) {
                engine::RectTransform& label = Element(*bubble, "Popups/MoneyChange");
                if (!label.gameObject().activeInHierarchy()) continue;
                // A waiting change is still active and is hidden only by its parent's zero scale,
                // so the check above does not leave it out.
                if (label.transform().parent()->localScale().x == 0.0f) continue;  // waiting unseen
                const engine::Rect r = label.screenRect();
                // The bubble's own panel is among these, so a change may not cover the request it
                // belongs to either.
                for (std::size_t i = 0; i < panels.size(); ++i) {
                    EXPECT_FALSE(Overlap(r, panels[i])) << "a money change over panel " << i;
                }
            }
        }
    }
}

// The top and bottom of a canvas's direct child on screen, pixels from the top.
std::pair<float, float> ScreenSpan(const engine::Canvas& canvas, const char* name) {
    const engine::Rect root = canvas.rootRect();
    const auto* element =
        canvas.transform().Find(name)->gameObject().GetComponent<engine::RectTransform>();
    // This is a single step up to the canvas root, which is why the element must be a direct
    // child; a deeper one would need each parent's matrix as well.
    const glm::mat3 toRoot = element->LocalToParent(root);
    const engine::Rect own = element->RectIn(root);
    const float top = (toRoot * glm::vec3(0.0f, own.yMax(), 1.0f)).y;
    const float bottom = (toRoot * glm::vec3(0.0f, own.yMin(), 1.0f)).y;
    const float s = canvas.scaleFactor();
    const float height = root.height * s;
    // Canvas y runs up and screen y down, hence the subtraction. On a root 960 units high at scale
    // 2, edges 900 and 800 units above its bottom become 1920 - 1800 = 120 and 1920 - 1600 = 320.
    return {height - (top - root.yMin()) * s, height - (bottom - root.yMin()) * s};
}

// The menu's backdrop office sits whole between the title and the buttons.
TEST(Framing, TheMenuOfficeStaysBetweenTheTitleAndTheButtons) {
    for (Screen screen : kScreens) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
        engine::ScopedLogCapture quiet;
        engine::Runtime runtime{5};
        engine::MemoryFileSystem files;
        engine::World& w = runtime.world();
        w.clock().SetFixedStep(1.0 / 30.0);
        w.SetService(std::make_unique<engine::Screen>(screen.width, screen.height));
        w.SetService<engine::AudioDevice>(std::make_unique<engine::NullAudioDevice>());
        w.SetService(std::make_unique<engine::KeyValueStore>("/store", files));
        GameData data = LoadGameData(DESKBOUND_TEST_DATA_DIR);
        InstallMenuScene(w, data.content, data.settings);
        w.scenes().LoadScene(kMenuSceneIndex);
        while (w.clock().time() < 1.0) runtime.RunFrame();

        const engine::Canvas* menu = nullptr;
        for (const engine::Canvas* c : w.FindObjectsOfType<engine::Canvas>()) {
            if (c->gameObject().name() == "MenuUI") menu = c;
        }
        ASSERT_NE(menu, nullptr);
        // The free band runs from the bottom edge of BestScore to the top edge of Play.
        const float below = ScreenSpan(*menu, "BestScore").second;
        const float above = ScreenSpan(*menu, "Play").first;
        const auto* camera = w.FindWithTag("MainCamera")->GetComponent<engine::Camera>();
        // The extremes gather over all the steps, so the checks at the end judge the highest and
        // lowest points seen during the sway.
        float top = 1e9f;
        float bottom = -1e9f;
        // Through a whole sway of the backdrop's view.
        for (int step = 0; step < 24; ++step) {
            // Sixty frames are two seconds, so the 24 samples cover 48 seconds of the backdrop's
            // movement.
            for (int i = 0; i < 60; ++i) runtime.RunFrame();
            // Unlike officeOnScreen, this takes hidden renderers too, so their bounds must also
            // stay in the band.
            for (const engine::Renderer* r : w.FindObjectsOfType<engine::Renderer>()) {
                const engine::Rect box = camera->WorldToScreenRect(r->worldBounds());
                EXPECT_GE(box.xMin(), 0.0f);
                EXPECT_LE(box.xMax(), static_cast<float>(screen.width));
                top = std::min(top, box.yMin());
                bottom = std::max(bottom, box.yMax());
            }
        }
        EXPECT_GE(top, below);
        EXPECT_LE(bottom, above);
    }
}

}  // namespace
}  // namespace game
