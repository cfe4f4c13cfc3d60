#include "game/content/HudLayout.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/SoundSettings.h"
#include "game/ui/UiFactory.h"
#include "game/ui/tweeners/AnchoredPositionTweener.h"

namespace game {
namespace {

using engine::Rect;
using Align = engine::Text::Alignment;
using Frame = engine::ScreenLayout::Frame;

// Canvas units. The bar: one row of text over the progress bar, or two
// where one row is too narrow for the money, the cost and the day.
constexpr float kBarHeight = 170.0f;
constexpr float kTwoRowBarHeight = 250.0f;
constexpr float kOneRowWidth = 1200.0f;
constexpr glm::vec2 kCvSize{660.0f, 440.0f};
// Along the bottom of a tall screen: wider, and lower.
constexpr float kCvWidestAlongTheBottom = 900.0f;
constexpr float kWideCvHeight = 292.0f;
// The sound and pause buttons' row, from the safe area's bottom.
constexpr float kButtonsTop = 120.0f;
constexpr float kGap = 20.0f;
// How far the popups under the bar drift as they show, downwards.
constexpr float kPopupDrift = 40.0f;

// The lens the office is framed with: the framed floor fills the view's
// height, with room for the walls, the figures and their bubbles above the
// back row; narrow frames keep the office whole across.
constexpr float kViewScale = 1.04f;
constexpr float kViewMargin = 1.05f;
constexpr float kMinAspect = 1.25f;
// Upright, the office is framed across the width: a hair under or over 90 %
// of it at every office size, centred on its own middle, with a smaller
// margin above and below.
constexpr float kUprightViewMargin = 0.25f;
constexpr float kSideViewMargin = 0.35f;
constexpr float kUprightWidthScale = 1.5f;
constexpr float kUprightWidthMargin = 0.15f;

// The office of n steps as the game's camera sees it, world units: n x 1.415
// across, and up from 0.405 n + 0.08 below the floor's centre to
// 0.405 n + 1.03 above it, where the back walls end.
constexpr float kOfficeAcross = 1.415f;
constexpr float kOfficeDown = 0.405f;
constexpr float kOfficeBelow = 0.08f;
constexpr float kOfficeAbove = 1.03f;
constexpr float kOfficeMiddle = (kOfficeAbove - kOfficeBelow) * 0.5f;

void SetAlignment(engine::GameObject& hud, const char* path, Align align) {
    if (engine::RectTransform* rt = UiFactory::Part(hud, path)) {
        if (auto* text = rt->gameObject().GetComponent<engine::Text>()) text->SetAlignment(align);
    }
}

// A popup that drifts `by` from where it is laid out each time it shows.
void Drifts(engine::GameObject& hud, const char* path, glm::vec2 by) {
    engine::RectTransform* rt = UiFactory::Part(hud, path);
    auto* tweener =
        rt ? rt->gameObject().GetComponent<Utils::UI::AnchoredPositionTweener>() : nullptr;
    if (!tweener) return;
    const glm::vec2 at = rt->anchoredPosition();
    tweener->initialPosition = {at, 0.0f};
    tweener->finalPosition = {at + by, 0.0f};
}

void TopBar(engine::GameObject& hud, const Frame& f, float height) {
    const UiFactory::Insets in = UiFactory::InsetsOf(f);
    // The bar's colour reaches the screen's top edge; its rows stay below the notch.
    UiFactory::Anchor(hud, "TopBar", {0, 1}, {1, 1}, {0, -(height + in.top)}, {0, 0});
    if (height == kBarHeight) {
        const float l = 40.0f + in.left;
        const float r = 40.0f + in.right;
        UiFactory::Anchor(hud, "TopBar/Money", {0, 0}, {0.5f, 0}, {l, 68}, {0, 162});
        UiFactory::Anchor(hud, "TopBar/DaysCaption", {0.5f, 0}, {1, 0}, {0, 68},
                          {-(170 + in.right), 162});
        UiFactory::Anchor(hud, "TopBar/Days", {1, 0}, {1, 0}, {-(160 + in.right), 68}, {-r, 162});
        UiFactory::Anchor(hud, "TopBar/DailyCostLabel", {0.3f, 0}, {0.7f, 0}, {0, 68}, {0, 162});
        SetAlignment(hud, "TopBar/DailyCostLabel", Align::MiddleCenter);
        UiFactory::Anchor(hud, "TopBar/ProgressBar", {0, 0}, {1, 0}, {l, 14}, {-r, 64});
        UiFactory::Anchor(hud, "TopBar/GrowthBanner", {0, 0}, {1, 0}, {l, 14}, {-r, 64});
    } else {
        // The money and the day on top, the daily cost under the money.
        const float l = 30.0f + in.left;
        const float r = 30.0f + in.right;
        UiFactory::Anchor(hud, "TopBar/Money", {0, 0}, {0.6f, 0}, {l, 150}, {0, 242});
        UiFactory::Anchor(hud, "TopBar/DaysCaption", {0.5f, 0}, {1, 0}, {0, 150},
                          {-(150 + in.right), 242});
        UiFactory::Anchor(hud, "TopBar/Days", {1, 0}, {1, 0}, {-(140 + in.right), 150}, {-r, 242});
        UiFactory::Anchor(hud, "TopBar/DailyCostLabel", {0, 0}, {1, 0}, {l, 86}, {-r, 140});
        SetAlignment(hud, "TopBar/DailyCostLabel", Align::MiddleLeft);
        UiFactory::Anchor(hud, "TopBar/ProgressBar", {0, 0}, {1, 0}, {l, 14}, {-r, 76});
        UiFactory::Anchor(hud, "TopBar/GrowthBanner", {0, 0}, {1, 0}, {l, 14}, {-r, 76});
    }
    // The sheet falls from under the bar, below the day's number.
    const float sheetRight = (height == kBarHeight ? 50.0f : 40.0f) + in.right;
    UiFactory::Anchor(hud, "TopBar/FallingSheet", {1, 0}, {1, 0}, {-(sheetRight + 100), -84},
                      {-sheetRight, -8});
    Drifts(hud, "TopBar/FallingSheet", {0, -140});
    // Up for a moment where it was laid out.
    Drifts(hud, "TopBar/GrowthBanner", {0, 0});
}

// The day's cost and a hire's cost under the bar, one to a side and over
// the office, clear of the falling sheet; then the last day's warning.
void Popups(engine::GameObject& hud, const Frame& f, float barHeight, bool twoRows,
            const Rect& office, bool roomy) {
    const UiFactory::Insets in = UiFactory::InsetsOf(f);
    const float top = barHeight + in.top + 10.0f;  // below the canvas's top edge
    // From the canvas's left edge, across the office.
    const float pad = twoRows ? 30.0f : 40.0f;
    const float left = office.x - f.area.x + pad;
    const float middle = office.center().x - f.area.x;
    // The sheet falls at the screen's right; the office may end before it.
    const float right = std::min(office.xMax() - f.area.x - pad, f.safe.xMax() - f.area.x - 180);
    // No wider than their words need, so the bubbles leave them room.
    constexpr float kWidest = 400.0f;
    UiFactory::Anchor(hud, "DailyCost", {0, 1}, {0, 1}, {left, -(top + 70)},
                      {std::min(middle, left + kWidest), -top});
    UiFactory::Anchor(hud, "HireCost", {0, 1}, {0, 1},
                      {std::max(middle, right - kWidest), -(top + 70)}, {right, -top});
    for (const char* popup : {"DailyCost", "HireCost"}) Drifts(hud, popup, {0, -kPopupDrift});
    // Over the office it warns about: under the popups where there is room,
    // else right under the bar (the popups then keep clear of it).
    const float warningTop = roomy ? top + 150 : top;
    const float warningHeight = twoRows ? 110.0f : 70.0f;
    const float width = std::min(940.0f, office.width - 2 * kGap);
    const float centre = office.center().x - f.area.center().x;
    UiFactory::Anchor(hud, "LastDayWarning", {0.5f, 1}, {0.5f, 1},
                      {centre - width * 0.5f, -(warningTop + warningHeight)},
                      {centre + width * 0.5f, -warningTop});
}

// The CV card's parts: stacked, or, in a card wider than it is tall, the
// words on the left and the two answers on the right.
void CvCard(engine::GameObject& hud, bool wide) {
    if (!wide) {
        UiFactory::Anchor(hud, "CV/Title", {0, 1}, {1, 1}, {30, -80}, {-30, -15});
        UiFactory::Anchor(hud, "CV/Name", {0, 1}, {1, 1}, {30, -150}, {-30, -85});
        UiFactory::Anchor(hud, "CV/Cost", {0, 1}, {1, 1}, {30, -215}, {-30, -150});
        UiFactory::Anchor(hud, "CV/MotivationCaption", {0, 1}, {1, 1}, {30, -265}, {-30, -220});
        UiFactory::Anchor(hud, "CV/MotivationBar", {0, 1}, {1, 1}, {30, -310}, {-30, -270});
        UiFactory::Anchor(hud, "CV/Hire", {0, 0}, {0.62f, 0}, {30, 25}, {-15, 115});
        UiFactory::Anchor(hud, "CV/Reject", {0.62f, 0}, {1, 0}, {15, 25}, {-30, 115});
        return;
    }
    UiFactory::Anchor(hud, "CV/Title", {0, 1}, {0.6f, 1}, {30, -70}, {-15, -12});
    UiFactory::Anchor(hud, "CV/Name", {0, 1}, {0.6f, 1}, {30, -130}, {-15, -72});
    UiFactory::Anchor(hud, "CV/Cost", {0, 1}, {0.6f, 1}, {30, -190}, {-15, -132});
    UiFactory::Anchor(hud, "CV/MotivationCaption", {0, 1}, {0.6f, 1}, {30, -232}, {-15, -192});
    UiFactory::Anchor(hud, "CV/MotivationBar", {0, 1}, {0.6f, 1}, {30, -272}, {-15, -236});
    UiFactory::Anchor(hud, "CV/Hire", {0.6f, 1}, {1, 1}, {15, -130}, {-25, -30});
    UiFactory::Anchor(hud, "CV/Reject", {0.6f, 1}, {1, 1}, {15, -262}, {-25, -162});
}

// Stacked under each other where the card is tall enough, the words beside
// the buttons where it is not.
void GameOverCard(engine::GameObject& hud, const Frame& f) {
    engine::RectTransform* card = UiFactory::Part(hud, "GameOver/Card");
    if (!card) return;
    constexpr glm::vec2 kTall{940.0f, 880.0f};
    constexpr glm::vec2 kWide{1300.0f, 560.0f};
    const bool tall = f.safe.height - 2 * UiFactory::kMargin >= kTall.y;
    UiFactory::FitCard(*card, f, tall ? kTall : kWide);
    if (tall) {
        UiFactory::Anchor(hud, "GameOver/Card/Title", {0, 1}, {1, 1}, {30, -140}, {-30, -30});
        UiFactory::Anchor(hud, "GameOver/Card/Result", {0, 1}, {1, 1}, {30, -220}, {-30, -140});
        UiFactory::Anchor(hud, "GameOver/Card/Reason", {0, 1}, {1, 1}, {30, -270}, {-30, -220});
        UiFactory::Anchor(hud, "GameOver/Card/Account", {0, 1}, {1, 1}, {50, -420}, {-50, -280});
        UiFactory::Anchor(hud, "GameOver/Card/Figures", {0, 1}, {1, 1}, {30, -480}, {-30, -430});
        UiFactory::Anchor(hud, "GameOver/Card/NewRecord", {0.5f, 1}, {0.5f, 1}, {-200, -560},
                          {200, -495});
        // Narrower than the buttons' own width, they take the card's.
        const float half = std::min(300.0f, card->sizeDelta().x * 0.5f - 30.0f);
        UiFactory::Anchor(hud, "GameOver/Card/PlayAgain", {0.5f, 0}, {0.5f, 0}, {-half, 190},
                          {half, 290});
        UiFactory::Anchor(hud, "GameOver/Card/Share", {0.5f, 0}, {0.5f, 0}, {-half, 70},
                          {-10, 170});
        UiFactory::Anchor(hud, "GameOver/Card/Menu", {0.5f, 0}, {0.5f, 0}, {10, 70}, {half, 170});
        UiFactory::Anchor(hud, "GameOver/Card/ShareOutcome", {0, 0}, {1, 0}, {30, 15}, {-30, 60});
        return;
    }
    UiFactory::Anchor(hud, "GameOver/Card/Title", {0, 1}, {0.55f, 1}, {30, -125}, {-15, -25});
    UiFactory::Anchor(hud, "GameOver/Card/Result", {0, 1}, {0.55f, 1}, {30, -200}, {-15, -125});
    UiFactory::Anchor(hud, "GameOver/Card/Reason", {0, 1}, {0.55f, 1}, {30, -250}, {-15, -200});
    UiFactory::Anchor(hud, "GameOver/Card/Account", {0, 1}, {0.55f, 1}, {30, -385}, {-15, -255});
    UiFactory::Anchor(hud, "GameOver/Card/Figures", {0, 1}, {0.55f, 1}, {30, -435}, {-15, -390});
    UiFactory::Anchor(hud, "GameOver/Card/NewRecord", {0.275f, 0}, {0.275f, 0}, {-180, 25},
                      {180, 90});
    UiFactory::Anchor(hud, "GameOver/Card/PlayAgain", {0.55f, 1}, {1, 1}, {15, -130}, {-30, -30});
    UiFactory::Anchor(hud, "GameOver/Card/Share", {0.55f, 1}, {1, 1}, {15, -255}, {-30, -155});
    UiFactory::Anchor(hud, "GameOver/Card/Menu", {0.55f, 1}, {1, 1}, {15, -380}, {-30, -280});
    UiFactory::Anchor(hud, "GameOver/Card/ShareOutcome", {0.55f, 1}, {1, 1}, {15, -450},
                      {-30, -395});
}

void FrameOffice(engine::Camera& camera, const Frame& f, HudLayout::Shape shape,
                 const Rect& office) {
    camera.SetFrame(shape == HudLayout::Shape::Roomy ? Rect{0.0f, 0.0f, 1.0f, 1.0f}
                                                     : f.Fractions(office));
    if (shape == HudLayout::Shape::Upright) {
        camera.SetViewScale(kViewScale, 0.0f);
        camera.SetViewMargin(kUprightViewMargin);
        camera.SetViewWidth(kUprightWidthScale, kUprightWidthMargin);
        camera.SetViewShift(kOfficeMiddle - HudLayout::kCameraLift);
    } else if (shape == HudLayout::Shape::Side) {
        // Framed in the room beside the card, below the bar: the margin
        // for the bar and the bubbles is not needed, the office fills it.
        camera.SetViewScale(kViewScale, kMinAspect);
        camera.SetViewMargin(kSideViewMargin);
        camera.SetViewWidth(0.0f, 0.0f);
        camera.SetViewShift(kOfficeMiddle - HudLayout::kCameraLift);
    } else {
        camera.SetViewScale(kViewScale, kMinAspect);
        camera.SetViewMargin(kViewMargin);
        camera.SetViewWidth(0.0f, 0.0f);
        camera.SetViewShift(0.0f);
    }
}

}  // namespace

HudLayout::Shape HudLayout::ShapeOf(const engine::ScreenLayout::Frame& f, int officeSize) {
    if (f.portrait()) return Shape::Upright;
    // Short of height, the card in the corner would reach the office's side.
    if (kCvSize.y > (f.safe.height - kBarHeight) * 0.5f) return Shape::Side;
    // The office framed over the whole screen, as the wide lens frames it:
    // its middle third each way, in canvas units from the screen's centre.
    const float n = static_cast<float>(std::max(officeSize, 1));
    const float aspect = f.area.width / f.area.height;
    float halfHeight = n * 0.5f * kViewScale + kViewMargin;
    if (aspect < kMinAspect) halfHeight *= kMinAspect / aspect;
    const float units = f.area.height * 0.5f / halfHeight;  // canvas units a world unit
    const float across = n * kOfficeAcross / 6.0f * units;
    const float up = (2.0f * n * kOfficeDown + kOfficeAbove + kOfficeBelow) / 6.0f * units;
    const float centre = (kOfficeMiddle - kCameraLift) * units;
    const Rect middle{-across, centre - up, 2.0f * across, 2.0f * up};
    // The card in the bottom-right corner.
    const UiFactory::Insets in = UiFactory::InsetsOf(f);
    const Rect corner{f.area.width * 0.5f - kCvSize.x - 40 - in.right,
                      -f.area.height * 0.5f + 40 + in.bottom, kCvSize.x, kCvSize.y};
    const bool clear = corner.x >= middle.xMax() || corner.yMax() <= middle.y;
    return clear ? Shape::Roomy : Shape::Side;
}

void HudLayout::Arrange(engine::GameObject& hud, engine::Camera* camera,
                        const engine::ScreenLayout::Frame& f, int officeSize) {
    const UiFactory::Insets in = UiFactory::InsetsOf(f);
    const Shape shape = ShapeOf(f, officeSize);
    const bool twoRows = f.safe.width < kOneRowWidth;
    const float barHeight = twoRows ? kTwoRowBarHeight : kBarHeight;
    const float barBottom = f.area.yMax() - barHeight - in.top;
    TopBar(hud, f, barHeight);

    UiFactory::Anchor(hud, "SoundButton", {0, 0}, {0, 0}, {30 + in.left, 30 + in.bottom},
                      {250 + in.left, kButtonsTop + in.bottom});
    UiFactory::Anchor(hud, "PauseButton", {0, 0}, {0, 0}, {270 + in.left, 30 + in.bottom},
                      {470 + in.left, kButtonsTop + in.bottom});

    // The CV card, and the part of the screen left to the office.
    Rect office = f.safe;
    switch (shape) {
        case Shape::Roomy:
            UiFactory::Anchor(hud, "CV", {1, 0}, {1, 0},
                              {-(kCvSize.x + 40 + in.right), 40 + in.bottom},
                              {-(40 + in.right), kCvSize.y + 40 + in.bottom});
            break;
        case Shape::Side: {
            const float below = barHeight + in.top + kGap;
            UiFactory::Anchor(hud, "CV", {1, 1}, {1, 1},
                              {-(kCvSize.x + 40 + in.right), -(below + kCvSize.y)},
                              {-(40 + in.right), -below});
            const float right = f.safe.xMax() - kCvSize.x - 40 - kGap;
            const float bottom = f.safe.y + kButtonsTop + 10;
            office = Rect::MinMax({f.safe.x + 10, bottom}, {right, barBottom - 10});
            break;
        }
        case Shape::Upright: {
            const float width = std::min(kCvWidestAlongTheBottom, f.safe.width - 60);
            const float centre = (in.left - in.right) * 0.5f;
            const float bottom = kButtonsTop + 30 + in.bottom;
            UiFactory::Anchor(hud, "CV", {0.5f, 0}, {0.5f, 0}, {centre - width * 0.5f, bottom},
                              {centre + width * 0.5f, bottom + kWideCvHeight});
            const float cvTop = f.area.y + bottom + kWideCvHeight;
            office = Rect::MinMax({f.safe.x, cvTop + kGap}, {f.safe.xMax(), barBottom - kGap});
            break;
        }
    }
    CvCard(hud, shape == Shape::Upright);
    Popups(hud, f, barHeight, twoRows, office, shape == Shape::Roomy);
    if (camera) FrameOffice(*camera, f, shape, office);

    // The cards over the office, each in the safe area.
    if (engine::RectTransform* card = UiFactory::Part(hud, "PauseMenu/Card")) {
        UiFactory::FitCard(*card, f, {660.0f, 660.0f});
    }
    if (engine::RectTransform* card = UiFactory::Part(hud, "LeaveGame/Card")) {
        UiFactory::FitCard(*card, f, {760.0f, 460.0f});
    }
    GameOverCard(hud, f);
    if (auto* sound = hud.GetComponent<SoundSettings>()) sound->Arrange(f);
}

}  // namespace game
