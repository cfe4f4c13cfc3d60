// Every screen of the game at every screen shape it is played on, measured
// from the UI's own rectangles and the renderer's own text layout: texts fit
// their boxes and the screen, nothing overlaps that is not meant to cover,
// and every button a player can see is big enough for a finger, on screen,
// and reached by a tap through the real pointer routing.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/ads/LocalAdService.h"
#include "engine/app/Runtime.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/MemoryFileSystem.h"
#include "engine/core/ScopedLogCapture.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/RenderQueueBuilder.h"
#include "engine/render/Screen.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerRouter.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "game/content/GameScene.h"
#include "game/content/MenuScene.h"
#include "game/core/GameMetaManager.h"
#include "game/core/MoneyManager.h"
#include "game/employees/EmployeeController.h"
#include "game/employees/EmployeeUIController.h"
#include "game/hiring/CVManager.h"
#include "game/hiring/EmployeeManager.h"
#include "game/play/ButtonDirectory.h"
#include "game/play/GameSetup.h"
#include "game/ui/MainMenuUIController.h"
#include "game/ui/ModalPanel.h"
#include "game/ui/SoundSettings.h"

namespace game {
namespace {

using engine::Rect;

// A screen as players hold it: its size in points, pixels per point, and
// what a notch and a home bar take.
struct Shape {
    const char* name;
    int width;  // points
    int height;
    float ratio;
    engine::Screen::Insets safe;
};

const Shape kShapes[] = {
    {"small phone upright", 360, 640, 3.0f, {}},
    {"phone upright", 390, 844, 3.0f, {}},
    {"large phone upright", 430, 932, 3.0f, {}},
    {"phone on its side", 844, 390, 3.0f, {}},
    {"notched phone upright", 390, 844, 3.0f, {47.0f, 0.0f, 34.0f, 0.0f}},
    {"notched phone on its side", 844, 390, 3.0f, {0.0f, 47.0f, 21.0f, 47.0f}},
    {"tablet upright", 768, 1024, 2.0f, {}},
    {"tablet on its side", 1024, 768, 2.0f, {}},
    {"laptop", 1280, 800, 1.0f, {}},
    {"large screen", 2560, 1440, 1.0f, {}},
};

constexpr float kFingerPoints = 44.0f;
// Pixels of rounding forgiven at an edge.
constexpr float kSlack = 1.0f;

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.xMax() - kSlack && b.x < a.xMax() - kSlack && a.y < b.yMax() - kSlack &&
           b.y < a.yMax() - kSlack;
}

bool Inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
           inner.xMax() <= outer.xMax() + kSlack && inner.yMax() <= outer.yMax() + kSlack;
}

Rect Clip(const Rect& r, const Rect& to) {
    const glm::vec2 lo = glm::max(r.min(), to.min());
    return Rect::MinMax(lo, glm::max(lo, glm::min(r.max(), to.max())));
}

std::string Describe(const Rect& r) {
    return fmt::format("({:.0f},{:.0f} {:.0f}x{:.0f})", r.x, r.y, r.width, r.height);
}

std::string PathOf(const engine::GameObject& go) {
    std::string path = go.name();
    for (const engine::Transform* t = go.transform().parent(); t; t = t->parent()) {
        path = t->gameObject().name() + "/" + path;
    }
    return path;
}

// The screen box of a rectangle of an element's own space.
Rect OnScreen(const engine::RectTransform& rt, const Rect& local) {
    const glm::vec2 corners[4] = {
        local.min(), {local.xMin(), local.yMax()}, local.max(), {local.xMax(), local.yMin()}};
    glm::vec2 lo(1e30f);
    glm::vec2 hi(-1e30f);
    for (const glm::vec2& c : corners) {
        const glm::vec2 p = rt.LocalToScreenPoint(c);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Rect::MinMax(lo, hi);
}

// What a player sees of the UI: panels, buttons and texts, in the order
// they are drawn, each with the chain of elements it sits in.
struct Item {
    // A cover is any other picture: it crosses nothing, but hides what it
    // is drawn over.
    enum class Kind { Panel, Button, Text, Cover } kind;
    const engine::RectTransform* element;
    Rect box;  // screen pixels: the rectangle, or a text's glyphs
    std::string path;
};

class Scene {
public:
    explicit Scene(const Shape& shape) {
        engine::World& w = runtime.world();
        w.clock().SetFixedStep(1.0 / 30.0);
        // Laid out as it is drawn: what only shapes the look is done too.
        w.SetPresented(true);
        auto& screen = w.SetService(std::make_unique<engine::Screen>(
            static_cast<int>(std::lround(shape.width * shape.ratio)),
            static_cast<int>(std::lround(shape.height * shape.ratio))));
        screen.SetPixelRatio(shape.ratio);
        screen.SetSafeInsets(shape.safe);
        w.SetService<engine::AudioDevice>(std::make_unique<engine::NullAudioDevice>());
        w.SetService(std::make_unique<engine::KeyValueStore>("/store", files));
        engine::LocalAdService::Options ads;
        ads.loadDelaySeconds = 0.2;
        w.SetService<engine::AdClient>(std::make_unique<engine::LocalAdService>(ads));
        router = &w.SetService(std::make_unique<engine::PointerRouter>(w));
        runtime.SetInputHook([this] { router->ProcessInput(); });
        GameData data = LoadGameData(DESKBOUND_TEST_DATA_DIR);
        // Quick days, a large office and money enough to hire a crowd.
        data.content->tuning.Game.DayDurationInSeconds = 3;
        data.content->tuning.Game.InitialMoney = 20000;
        data.content->tuning.Game.OfficeInitialSize = 5;
        data.content->tuning.Game.MaxDaysWithNegativeMoney = 2;
        InstallMenuScene(w, data.content, data.settings);
        RegisterGameScene(w, data.content);
        w.scenes().LoadScene(kMenuSceneIndex);
        Seconds(1.0);
    }

    engine::World& world() { return runtime.world(); }
    void Seconds(double s) {
        const double until = world().clock().time() + s;
        while (world().clock().time() < until) runtime.RunFrame();
    }
    engine::Button* Named(const char* name) {
        buttons.Refresh(world());
        if (std::string(name) == "credits-close") {
            // The credits card's way back, which scripts have no name for.
            auto* sound = world().FindObjectOfType<SoundSettings>(true);
            const engine::GameObject* panel = sound ? sound->creditsPanel.get() : nullptr;
            const auto* modal = panel ? panel->GetComponent<ModalPanel>() : nullptr;
            return modal ? modal->closeButton.get() : nullptr;
        }
        return buttons.Find(name);
    }
    bool Reachable(const char* name) {
        const engine::Button* b = Named(name);
        return b && router->IsReachable(*b);
    }
    // A tap on a named button, as a player's, and the frame it lands in.
    bool Tap(const char* name) {
        engine::Button* b = Named(name);
        if (!b || !router->Press(*b)) return false;
        runtime.RunFrame();
        runtime.RunFrame();
        return true;
    }

    // Lays the frame's text out as the renderer draws it, then collects
    // what is on top: everything drawn after the last shade that covers
    // the whole screen, which is meant to hide what lies under it.
    std::vector<Item> Visible() {
        static const std::unique_ptr<engine::FontAtlas> font =
            engine::FontAtlas::Load(DESKBOUND_FONT_FILE, 2048);
        EXPECT_TRUE(font);
        engine::RenderQueueBuilder builder(*font);
        engine::RenderQueue queue;
        builder.Build(world(), queue);

        const Rect screen{0.0f, 0.0f, world().GetService<engine::Screen>()->size().x,
                          world().GetService<engine::Screen>()->size().y};
        std::vector<Item> items;
        for (const engine::Canvas* canvas :
             world().GetService<engine::CanvasRegistry>()->DrawOrder()) {
            if (!canvas->isActiveAndEnabled() || !canvas->rectTransform()) continue;
            collect(*canvas->rectTransform(), true, screen, items);
        }
        return items;
    }

    engine::ScopedLogCapture quiet;
    engine::Runtime runtime{11};
    engine::MemoryFileSystem files;
    engine::PointerRouter* router = nullptr;
    ButtonDirectory buttons;

private:
    void collect(const engine::RectTransform& rt, bool root, const Rect& screen,
                 std::vector<Item>& items) {
        const engine::GameObject& go = rt.gameObject();
        // What pops up for a moment over an employee, the mood beside the
        // head and the line from a panel down to it lie under every panel
        // and may cross another bubble; the layout keeps the panels apart.
        if (go.name() == "Popups" || go.name() == "Mood" || go.name() == "Tail") return;
        const Rect box = rt.screenRect();
        if (!root) {
            if (const auto* image = go.GetComponent<engine::Image>(); image && image->enabled()) {
                const bool shade = Inside(screen, box);
                if (shade && image->raycastTarget()) {
                    items.clear();  // all of it is under this shade now
                } else if (go.GetComponent<engine::Button>()) {
                    // Counted as the button.
                } else if (image->raycastTarget() ||
                           rt.parentRect() == rt.canvas()->rectTransform()) {
                    items.push_back({Item::Kind::Panel, &rt, box, PathOf(go)});
                } else if (image->color().a >= 0.9f) {
                    items.push_back({Item::Kind::Cover, &rt, box, PathOf(go)});
                }
            }
            if (const auto* b = go.GetComponent<engine::Button>(); b && b->enabled()) {
                items.push_back({Item::Kind::Button, &rt, box, PathOf(go)});
            }
            if (const auto* text = go.GetComponent<engine::Text>();
                text && text->enabled() && !text->text().empty() && text->color().a > 0.0f) {
                Rect ink = OnScreen(rt, text->drawn().ink);
                // A scrolling text shows only what its box lets through.
                if (go.GetComponent<engine::ScrollView>()) ink = Clip(ink, box);
                items.push_back({Item::Kind::Text, &rt, ink, PathOf(go)});
            }
        }
        for (const engine::Transform* child : go.transform().children()) {
            const engine::GameObject& c = child->gameObject();
            if (!c.activeSelf()) continue;
            const auto* crt = c.GetComponent<engine::RectTransform>();
            if (!crt || crt->ownCanvas()) continue;
            // Scaled flat: the bubble layout hides popups that found no room.
            if (c.transform().localScale().x == 0.0f) continue;
            collect(*crt, false, screen, items);
        }
    }
};

bool Within(const Item& inner, const Item& outer) {
    for (const engine::RectTransform* up = inner.element; up; up = up->parentRect()) {
        if (up == outer.element) return true;
    }
    return false;
}

// Meant to lie on the other: inside it in the tree, or one of them a panel
// of the same canvas wholly covering the other, drawn over it (a bubble's
// answers on its request; a banner over the bar for a moment).
bool MeantToCover(const Item& later, const Item& earlier) {
    if (Within(later, earlier) || Within(earlier, later)) return true;
    if (later.element->canvas() != earlier.element->canvas()) return false;
    return (earlier.kind == Item::Kind::Panel && Inside(later.box, earlier.box)) ||
           (later.kind == Item::Kind::Panel && Inside(earlier.box, later.box));
}

// Everything a player can see of one screen follows the rules.
void CheckScreen(Scene& scene, const Shape& shape, const std::string& which) {
    SCOPED_TRACE(which);
    const engine::Screen& screen = *scene.world().GetService<engine::Screen>();
    const Rect whole{0.0f, 0.0f, screen.size().x, screen.size().y};
    const Rect safe = screen.safeArea();
    const std::vector<Item> items = scene.Visible();
    int buttons = 0;
    for (const Item& item : items) {
        switch (item.kind) {
            case Item::Kind::Text: {
                const auto* text = item.element->gameObject().GetComponent<engine::Text>();
                const bool scrolls = item.element->gameObject().GetComponent<engine::ScrollView>();
                EXPECT_TRUE(text->drawn().drawn) << item.path << " was not drawn";
                EXPECT_TRUE(text->drawn().fits || scrolls)
                    << item.path << " \"" << text->text().substr(0, 40) << "\" does not fit "
                    << Describe(item.element->screenRect()) << " at its smallest size";
                const Rect box = scrolls ? item.element->screenRect() : item.box;
                if (!scrolls) {
                    EXPECT_TRUE(Inside(box, item.element->screenRect()))
                        << item.path << " \"" << text->text().substr(0, 40) << "\" at "
                        << Describe(box) << " is outside its box "
                        << Describe(item.element->screenRect());
                }
                EXPECT_TRUE(Inside(box, safe)) << item.path << " at " << Describe(box)
                                               << " is off the safe screen " << Describe(safe);
                break;
            }
            case Item::Kind::Button: {
                ++buttons;
                const auto* b = item.element->gameObject().GetComponent<engine::Button>();
                const float shortSide = std::min(item.box.width, item.box.height) / shape.ratio;
                EXPECT_GE(shortSide, kFingerPoints - 0.5f)
                    << item.path << " is " << Describe(item.box) << " pixels";
                EXPECT_TRUE(Inside(item.box, safe)) << item.path << " at " << Describe(item.box)
                                                    << " is off the safe screen " << Describe(safe);
                EXPECT_TRUE(scene.router->IsReachable(*b))
                    << item.path << " at " << Describe(item.box) << " cannot be tapped";
                break;
            }
            case Item::Kind::Panel:
                EXPECT_TRUE(Inside(item.box, whole))
                    << item.path << " at " << Describe(item.box) << " is off the screen";
                break;
            case Item::Kind::Cover:
                break;
        }
    }
    EXPECT_GT(buttons, 0) << "nothing to press";
    // Under a panel drawn over it (the growth banner over the bar), a part
    // is hidden for the moment and crosses nothing.
    std::vector<bool> hidden(items.size(), false);
    for (std::size_t i = 0; i < items.size(); ++i) {
        for (std::size_t j = i + 1; j < items.size() && !hidden[i]; ++j) {
            hidden[i] = items[j].kind != Item::Kind::Button && items[j].kind != Item::Kind::Text &&
                        !Within(items[i], items[j]) &&
                        items[j].element->canvas() == items[i].element->canvas() &&
                        Inside(items[i].box, items[j].box);
        }
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        for (std::size_t j = i + 1; j < items.size(); ++j) {
            const Item& a = items[i];
            const Item& b = items[j];
            if (a.kind == Item::Kind::Cover || b.kind == Item::Kind::Cover) continue;
            if (hidden[i] || hidden[j] || MeantToCover(b, a)) continue;
            EXPECT_FALSE(Overlap(a.box, b.box)) << a.path << " " << Describe(a.box) << " overlaps "
                                                << b.path << " " << Describe(b.box);
        }
    }
}

// The screens in the order a player meets them, each checked where it stands.
TEST(ScreenLayout, EveryScreenFitsEveryShapeOfScreen) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(std::string(shape.name) + " " + std::to_string(shape.width) + "x" +
                     std::to_string(shape.height));
        Scene scene(shape);
        CheckScreen(scene, shape, "the menu");
        ASSERT_TRUE(scene.Tap("how-to-play"));
        CheckScreen(scene, shape, "how to play");
        ASSERT_TRUE(scene.Tap("how-to-play-close"));
        ASSERT_TRUE(scene.Tap("sound"));
        CheckScreen(scene, shape, "the sound card");
        ASSERT_TRUE(scene.Tap("sound-credits"));
        CheckScreen(scene, shape, "the credits");
        ASSERT_TRUE(scene.Tap("credits-close"));
        ASSERT_TRUE(scene.Tap("sound-done"));

        ASSERT_TRUE(scene.Tap("play"));
        // The office builds, and the first day brings a CV.
        scene.Seconds(4.0);
        ASSERT_NE(GameMetaManager::CVs()->PendingCV(), nullptr);
        CheckScreen(scene, shape, "a game with a CV");

        // Six hired, then left alone until each asks or slacks, all at once;
        // the CVs that come meanwhile are turned down.
        EmployeeManager* roster = GameMetaManager::Employee();
        for (int i = 0; i < 6; ++i) ASSERT_TRUE(roster->TryCreateNewEmployee(100, 0.9f));
        ASSERT_TRUE(scene.Tap("cv-reject"));
        auto asking = [roster] {
            int n = 0;
            for (const auto& e : roster->HireOrder())
                n += e->EmployeeUIController()->activeObject() != nullptr;
            return n;
        };
        for (int i = 0; i < 600 && asking() < 6; ++i) {
            if (scene.Reachable("cv-reject")) scene.Tap("cv-reject");
            scene.Seconds(0.1);
        }
        ASSERT_EQ(asking(), 6);
        scene.Seconds(0.1);
        CheckScreen(scene, shape, "a busy game");
        ASSERT_TRUE(scene.Tap("pause"));
        CheckScreen(scene, shape, "the pause");
        ASSERT_TRUE(scene.Tap("pause-resume"));

        // Below zero at a day's end: the last day.
        for (const auto& e : roster->HireOrder()) e->EmployeeUIController()->DisableAll();
        GameMetaManager::Money()->RemoveMoney(1'000'000);
        while (GameMetaManager::DaysWithNegativeMoney() < 1) scene.Seconds(0.5);
        scene.Seconds(1.0);
        CheckScreen(scene, shape, "the last day");

        // The loss, its advert, then the game-over card.
        while (scene.world().clock().time() < 600.0 && !scene.Reachable("advert-close")) {
            scene.Seconds(0.5);
        }
        scene.Seconds(0.5);
        CheckScreen(scene, shape, "the advert");
        ASSERT_TRUE(scene.Tap("advert-close"));
        CheckScreen(scene, shape, "game over");
    }
}

// How to play runs longer than a small phone's card: a finger's drag up
// over it reads on to its last line without pressing the button under it,
// and the wheel brings the start back.
TEST(ScreenLayout, ALongTextScrollsToItsEndUnderAFinger) {
    Scene scene(kShapes[0]);
    ASSERT_TRUE(scene.Tap("how-to-play"));
    (void)scene.Visible();  // drawn once, so its length is known
    auto* rules = scene.world()
                      .FindObjectOfType<MainMenuUIController>()
                      ->howToPlayPanel->transform()
                      .Find("Card/Text")
                      ->gameObject()
                      .GetComponent<engine::ScrollView>();
    ASSERT_NE(rules, nullptr);
    ASSERT_GT(rules->range(), 0.0f) << "it fits: nothing to scroll";
    const engine::Rect box =
        rules->gameObject().GetComponent<engine::RectTransform>()->screenRect();
    // From near the bottom of the text to its top, again and again.
    for (int i = 0; i < 6 && rules->text()->scrollOffset() < rules->range(); ++i) {
        const glm::vec2 from{box.center().x, box.yMax() - 10.0f};
        scene.router->PointerDown(1, from);
        for (int step = 1; step <= 10; ++step) {
            scene.router->PointerMove(1, from - glm::vec2(0.0f, box.height * 0.09f * step));
        }
        scene.router->PointerUp(1, from - glm::vec2(0.0f, box.height * 0.9f));
        scene.runtime.RunFrame();
    }
    EXPECT_FLOAT_EQ(rules->text()->scrollOffset(), rules->range());
    EXPECT_TRUE(scene.Reachable("how-to-play-close")) << "a drag pressed nothing";
    (void)scene.Visible();
    EXPECT_LE(OnScreen(*rules->gameObject().GetComponent<engine::RectTransform>(),
                       rules->text()->drawn().ink)
                  .yMax(),
              box.yMax() + kSlack)
        << "the last line shows";
    scene.router->Wheel(box.center(), -1.0e6f);
    scene.runtime.RunFrame();
    EXPECT_FLOAT_EQ(rules->text()->scrollOffset(), 0.0f);
}

}  // namespace
}  // namespace game
