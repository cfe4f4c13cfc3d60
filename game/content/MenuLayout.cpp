#include "game/content/MenuLayout.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/SoundSettings.h"
#include "game/ui/UiFactory.h"

namespace game {
namespace {

using engine::Rect;
using Frame = engine::ScreenLayout::Frame;

// Canvas units. The title beside the sound button needs this much room.
constexpr float kOneRowWidth = 1240.0f;
constexpr float kGap = 20.0f;
// The backdrop office's lens: half the height and width it needs in the
// band it is framed in, with room for the view's slow sway.
constexpr float kBackdropHalfHeight = 2.9f;
constexpr float kBackdropHalfWidth = 3.95f;

}  // namespace

void MenuLayout::Arrange(engine::GameObject& menu, engine::Camera* camera, const Frame& f) {
    const UiFactory::Insets in = UiFactory::InsetsOf(f);
    UiFactory::Anchor(menu, "SoundButton", {1, 1}, {1, 1}, {-(250 + in.right), -(120 + in.top)},
                      {-(30 + in.right), -(30 + in.top)});
    // Under the sound button where the title would run into it.
    const float below = f.safe.width < kOneRowWidth ? 115.0f : 0.0f;
    UiFactory::Anchor(menu, "Title", {0, 1}, {1, 1}, {30 + in.left, -(150 + below + in.top)},
                      {-(30 + in.right), -(25 + below + in.top)});
    UiFactory::Anchor(menu, "BestScore", {0, 1}, {1, 1}, {30 + in.left, -(215 + below + in.top)},
                      {-(30 + in.right), -(150 + below + in.top)});
    const float centre = (in.left - in.right) * 0.5f;
    UiFactory::Anchor(menu, "Play", {0.5f, 0}, {0.5f, 0}, {centre - 260, 150 + in.bottom},
                      {centre + 260, 250 + in.bottom});
    UiFactory::Anchor(menu, "HowToPlay", {0.5f, 0}, {0.5f, 0}, {centre - 260, 40 + in.bottom},
                      {centre - 10, 130 + in.bottom});
    UiFactory::Anchor(menu, "Credits", {0.5f, 0}, {0.5f, 0}, {centre + 10, 40 + in.bottom},
                      {centre + 260, 130 + in.bottom});
    if (engine::RectTransform* card = UiFactory::Part(menu, "HowToPlayPanel/Card")) {
        // Most of a wide screen; all of a narrow one but the margins.
        UiFactory::FitCard(*card, f,
                           glm::max(f.area.size() * glm::vec2(0.8f, 0.9f), {1000.0f, 0.0f}));
    }
    if (auto* sound = menu.GetComponent<SoundSettings>()) sound->Arrange(f);

    if (!camera) return;
    // The band between the best result and the play button.
    const float top = f.area.yMax() - (215 + below + in.top) - kGap;
    const float bottom = f.safe.y + 250 + kGap;
    const Rect band = Rect::MinMax({f.safe.x, bottom}, {f.safe.xMax(), std::max(top, bottom + 1)});
    camera->SetFrame(f.Fractions(band));
    camera->SetOrthographicSize(kBackdropHalfHeight);
    camera->SetViewScale(1.0f, 0.0f);
    camera->SetViewMargin(0.0f);
    camera->SetViewWidth(kBackdropHalfWidth / kBackdropHalfHeight, 0.0f);
}

void MenuLayout::ArrangeAdvert(engine::GameObject& overlay, const Frame& f) {
    const UiFactory::Insets in = UiFactory::InsetsOf(f);
    UiFactory::Anchor(overlay, "Advert/Marker", {0, 1}, {1, 1}, {40 + in.left, -(110 + in.top)},
                      {-(300 + in.right), -(30 + in.top)});
    UiFactory::Anchor(overlay, "Advert/Close", {1, 1}, {1, 1}, {-(260 + in.right), -(130 + in.top)},
                      {-(40 + in.right), -(30 + in.top)});
    // Below the line and the close button.
    Rect room = f.safe;
    room.height -= 130 + kGap - UiFactory::kMargin;
    if (engine::RectTransform* card = UiFactory::Part(overlay, "Advert/HouseCard")) {
        UiFactory::FitCard(*card, f, {1120.0f, 600.0f}, room);
    }
}

}  // namespace game
