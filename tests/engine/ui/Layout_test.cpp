#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/World.h"
#include "tests/engine/ui/UiScene.h"

using engine::Canvas;
using engine::Rect;
using engine::RectTransform;

namespace {

void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 0.01f);
    EXPECT_NEAR(r.y, y, 0.01f);
    EXPECT_NEAR(r.width, w, 0.01f);
    EXPECT_NEAR(r.height, h, 0.01f);
}

struct ScreenCase {
    const char* name;
    int width;
    int height;
    float match;
    float scale;  // expected pixels per canvas unit
};

class ReferenceScaling : public ::testing::TestWithParam<ScreenCase> {};

// A layout made for a 1080 x 1920 phone, shown on the phone and on a
// landscape desktop: corner, stretched and nested elements keep their
// anchors, and sizes follow the scale factor.
TEST_P(ReferenceScaling, AnchorsHoldAndSizesFollowTheScale) {
    const ScreenCase& c = GetParam();
    UiScene ui(c.width, c.height);
    Canvas& canvas = ui.MakeCanvas();
    canvas.SetScaleMode(Canvas::ScaleMode::ScaleWithScreenSize);
    canvas.SetReferenceResolution({1080, 1920});
    canvas.SetMatchWidthOrHeight(c.match);
    ASSERT_NEAR(canvas.scaleFactor(), c.scale, 1e-4f);
    const float s = c.scale;
    const float w = static_cast<float>(c.width);
    const float h = static_cast<float>(c.height);
    engine::GameObject& root = canvas.gameObject();

    // Top-right corner, 20 units in from both edges.
    RectTransform& corner = ui.MakeElement(root, "Corner", {0, 0}, {200, 100});
    corner.SetAnchors({1, 1}, {1, 1});
    corner.SetPivot({1, 1});
    corner.SetAnchoredPosition({-20, -20});
    ExpectRect(corner.screenRect(), w - 220 * s, 20 * s, 200 * s, 100 * s);

    // A bar along the bottom, stretched to the width less 20 units a side.
    RectTransform& bar = ui.MakeElement(root, "Bar", {0, 0}, {-40, 50});
    bar.SetAnchors({0, 0}, {1, 0});
    bar.SetPivot({0.5f, 0});
    bar.SetAnchoredPosition({0, 10});
    ExpectRect(bar.screenRect(), 20 * s, h - 60 * s, w - 40 * s, 50 * s);

    // A centred panel with a child stretched to it, inset by 10 units.
    RectTransform& panel = ui.MakeElement(root, "Panel", {0, 0}, {400, 300});
    panel.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    panel.SetPivot({0.5f, 0.5f});
    RectTransform& inset = ui.MakeElement(panel.gameObject(), "Inset", {0, 0}, {-20, -20});
    inset.SetAnchors({0, 0}, {1, 1});
    inset.SetPivot({0.5f, 0.5f});
    ExpectRect(panel.screenRect(), w / 2 - 200 * s, h / 2 - 150 * s, 400 * s, 300 * s);
    ExpectRect(inset.screenRect(), w / 2 - 190 * s, h / 2 - 140 * s, 380 * s, 280 * s);
    EXPECT_EQ(inset.canvas(), &canvas);
}

INSTANTIATE_TEST_SUITE_P(
    PhoneAndDesktop, ReferenceScaling,
    ::testing::Values(ScreenCase{"Phone", 1080, 1920, 0.0f, 1.0f},
                      ScreenCase{"PhoneMatchHeight", 1080, 1920, 1.0f, 1.0f},
                      // Fitting the reference width on a wide screen scales up...
                      ScreenCase{"DesktopMatchWidth", 1920, 1080, 0.0f, 1920.0f / 1080.0f},
                      // ...its height scales down; halfway in log terms is 1.
                      ScreenCase{"DesktopMatchHeight", 1920, 1080, 1.0f, 1080.0f / 1920.0f},
                      ScreenCase{"DesktopBlend", 1920, 1080, 0.5f, 1.0f},
                      ScreenCase{"SmallPhone", 540, 960, 0.5f, 0.5f}),
    [](const auto& info) { return info.param.name; });

TEST(Layout, ScreenResizeReflowsAtTheNextQuery) {
    UiScene ui(1080, 1920);
    Canvas& canvas = ui.MakeCanvas();
    RectTransform& corner = ui.MakeElement(canvas.gameObject(), "Corner", {0, 0}, {100, 100});
    corner.SetAnchors({1, 0}, {1, 0});
    corner.SetPivot({1, 0});
    ExpectRect(corner.screenRect(), 980, 1820, 100, 100);
    ui.screen->SetSize(1920, 1080);
    ExpectRect(corner.screenRect(), 1820, 980, 100, 100);
}

// Tweeners scale, turn and move the transform; what is drawn follows.
TEST(Layout, TransformScaleRotationAndOffsetApplyAboutThePivot) {
    UiScene ui(1000, 1000);
    Canvas& canvas = ui.MakeCanvas();
    RectTransform& e = ui.MakeElement(canvas.gameObject(), "E", {0, 0}, {100, 50});
    e.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    e.SetPivot({0.5f, 0.5f});
    e.transform().SetLocalScale({2, 2, 1});
    ExpectRect(e.screenRect(), 400, 450, 200, 100);
    e.transform().SetLocalEulerAngles({0, 0, 90});
    ExpectRect(e.screenRect(), 450, 400, 100, 200);
    e.transform().SetLocalEulerAngles({0, 0, 0});
    e.transform().SetLocalPosition({10, 20, 0});
    ExpectRect(e.screenRect(), 410, 430, 200, 100);
}

// Every level adds its offset and halves the scale below it, however deep
// the tree: past the depth the layout walks in one go as well.
TEST(Layout, DeepTreesCompoundEveryLevel) {
    for (const int depth : {1, 31, 32, 33, 70}) {
        UiScene ui(1000, 1000);
        Canvas& canvas = ui.MakeCanvas();
        engine::GameObject* parent = &canvas.gameObject();
        RectTransform* e = nullptr;
        for (int i = 0; i < depth; ++i) {
            e = &ui.MakeElement(*parent, "Level", {1, 2}, {64, 32});
            if (i < 6) e->transform().SetLocalScale({0.5f, 0.5f, 1});
            parent = &e->gameObject();
        }
        // Offsets from the first six levels shrink by half each; deeper ones
        // all count at the smallest scale.
        float x = 0.0f;
        float scale = 1.0f;
        for (int i = 0; i < depth; ++i) {
            x += 1.0f * scale;
            if (i < 6) scale *= 0.5f;
        }
        SCOPED_TRACE(depth);
        Rect own;
        (void)e->LocalToCanvas(own);
        EXPECT_EQ(own, e->rect());
        ExpectRect(e->screenRect(), x, 1000 - 2 * x - 32 * scale, 64 * scale, 32 * scale);
    }
}

TEST(Layout, ConstantPixelSizeAndElementsOutsideACanvas) {
    UiScene ui(800, 600);
    Canvas& canvas = ui.MakeCanvas();
    canvas.SetConstantScaleFactor(2.0f);
    RectTransform& e = ui.MakeElement(canvas.gameObject(), "E", {10, 10}, {50, 20});
    ExpectRect(e.screenRect(), 20, 600 - 60, 100, 40);

    engine::GameObject& loose = ui.world().CreateGameObject("Loose");
    RectTransform& orphan = ui.MakeElement(loose, "Orphan", {10, 10}, {50, 20});
    EXPECT_EQ(orphan.canvas(), nullptr);
    EXPECT_EQ(orphan.screenRect(), Rect{});
}

}  // namespace

// A floor in points keeps a landscape layout's buttons finger-sized on a
// dense portrait phone, and leaves screens that already draw it larger alone.
TEST(Layout, MinimumPointsPerUnitFloorsTheScaleOnDenseSmallScreens) {
    struct Case {
        const char* name;
        int width;
        int height;
        float pixelRatio;
        float scale;
    };
    const float floor = 44.0f / 90.0f;
    const Case cases[] = {
        {"phone portrait, 3 px a point", 1170, 2532, 3.0f, 3.0f * floor},
        {"reference desktop", 1920, 1080, 1.0f, 1.0f},
        {"high-DPI laptop", 2560, 1440, 2.0f, 2560.0f / 1920.0f},
        {"bad ratio reads as 1", 640, 360, std::nanf(""), floor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiScene ui(c.width, c.height);
        ui.screen->SetPixelRatio(c.pixelRatio);
        Canvas& canvas = ui.MakeCanvas();
        canvas.SetScaleMode(Canvas::ScaleMode::ScaleWithScreenSize);
        canvas.SetReferenceResolution({1920, 1080});
        canvas.SetMatchWidthOrHeight(0.5f);
        canvas.SetMinimumPointsPerUnit(floor);
        EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-3f);
        RectTransform& button = ui.MakeElement(canvas.gameObject(), "Button", {0, 0}, {200, 90});
        EXPECT_GE(button.screenRect().height / ui.screen->pixelRatio(), 44.0f - 1e-3f);
    }
}
