#include "engine/ui/ScreenLayout.h"

#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "UiScene.h"

namespace {

using engine::Rect;
using engine::ScreenLayout;

// The safe area comes in points and reaches the canvas in its own units.
TEST(ScreenSafeArea, InsetsInPointsBecomeTheCanvasSafeRectangle) {
    struct Case {
        const char* what;
        engine::Screen::Insets points;
        Rect pixels;  // expected, top-left origin
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"none", {}, {0, 0, 1170, 2532}},
        {"a notch and a home bar", {47, 0, 34, 0}, {0, 141, 1170, 2532 - 141 - 102}},
        {"on its side", {0, 47, 21, 47}, {141, 0, 1170 - 282, 2532 - 63}},
        {"nonsense is clamped", {nan, -5, 0, 0}, {0, 0, 1170, 2532}},
        // Never less than a quarter of a side left.
        {"too much", {2000, 0, 2000, 0}, {0, 2532 * 0.375f, 1170, 2532 * 0.25f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiScene ui(1170, 2532);
        ui.screen->SetPixelRatio(3.0f);
        ui.screen->SetSafeInsets(c.points);
        const Rect safe = ui.screen->safeArea();
        EXPECT_NEAR(safe.x, c.pixels.x, 0.01f);
        EXPECT_NEAR(safe.y, c.pixels.y, 0.01f);
        EXPECT_NEAR(safe.width, c.pixels.width, 0.01f);
        EXPECT_NEAR(safe.height, c.pixels.height, 0.01f);

        // A canvas at 2 pixels a unit, y up from its bottom-left corner.
        engine::Canvas& canvas = ui.MakeCanvas();
        canvas.SetConstantScaleFactor(2.0f);
        const Rect root = canvas.rootRect();
        const Rect inCanvas = canvas.safeRect();
        EXPECT_NEAR(inCanvas.x - root.x, c.pixels.x / 2.0f, 0.01f);
        EXPECT_NEAR(root.yMax() - inCanvas.yMax(), c.pixels.y / 2.0f, 0.01f);
        EXPECT_NEAR(inCanvas.width, c.pixels.width / 2.0f, 0.01f);
        EXPECT_NEAR(inCanvas.height, c.pixels.height / 2.0f, 0.01f);
        EXPECT_FLOAT_EQ(canvas.pointsPerUnit(), 2.0f / 3.0f);
    }
}

TEST(ScreenSafeArea, EveryChangeOfTheScreenIsSeenAndNoneOther) {
    engine::Screen screen(800, 600);
    const auto start = screen.version();
    screen.SetSize(800, 600);
    screen.SetPixelRatio(1.0f);
    screen.SetSafeInsets({});
    EXPECT_EQ(screen.version(), start);
    screen.SetSize(600, 800);
    screen.SetPixelRatio(2.0f);
    screen.SetSafeInsets({10, 0, 0, 0});
    EXPECT_EQ(screen.version(), start + 3);
}

// The arrangement runs when the layout starts and again at each change of
// the screen, before the next tap is routed, and not otherwise.
TEST(ScreenLayoutBuilder, ArrangesOnceForEachScreenItIsShownOn) {
    UiScene ui(1000, 500);
    engine::Canvas& canvas = ui.MakeCanvas();
    engine::Button& button = ui.MakeButton(canvas.gameObject(), "Go", {0, 0}, {100, 100});
    std::vector<ScreenLayout::Frame> seen;
    auto& layout = canvas.gameObject().AddComponent<ScreenLayout>();
    layout.arrange = [&](const ScreenLayout::Frame& f) {
        seen.push_back(f);
        // Narrow screens have it in the top-right corner, wide ones bottom-left.
        const Rect at = f.portrait() ? Rect{f.safe.xMax() - 100, f.safe.yMax() - 100, 100, 100}
                                     : Rect{f.safe.x, f.safe.y, 100, 100};
        ScreenLayout::Place(*button.rectTransform(), f.area, at);
    };
    layout.Refresh();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].portrait());
    for (int i = 0; i < 3; ++i) ui.runtime.RunFrame();
    EXPECT_EQ(seen.size(), 1u) << "nothing changed";

    // Turned upright with a notch; the tap comes in the same frame.
    ui.screen->SetSize(500, 1000);
    ui.screen->SetSafeInsets({40, 0, 0, 0});
    ui.router->Click({450, 90});
    ui.runtime.RunFrame();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[1].portrait());
    EXPECT_FLOAT_EQ(seen[1].safe.height, 960.0f);
    EXPECT_EQ(ui.clicks, std::vector<std::string>{"Go"}) << "routed through the new layout";
    EXPECT_EQ(button.rectTransform()->screenRect(), (Rect{400, 40, 100, 100}));
    EXPECT_FLOAT_EQ(seen[1].Units(44.0f), 44.0f);
}

}  // namespace
