#pragma once

#include "engine/scene/Ref.h"
#include "engine/ui/ScreenLayout.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace game {

// Where the game screen's parts go on a screen of any shape, and what part
// of it the office is framed in. Three arrangements, picked from the room:
//   roomy    a wide screen with height to spare: the bar along the top, the
//            CV card in the bottom-right corner (below the office's
//            middle), the sound and pause buttons bottom left, the office
//            over the whole screen;
//   side     a wide screen short of height (a phone on its side): the CV
//            card in a column on the right, the office framed beside it;
//   upright  a tall screen: the CV card along the bottom above the buttons,
//            the office framed across the width in the band above it.
// The bar takes two rows of text where one is too narrow for it. Everything
// stays in the safe area; the bar's colour reaches the screen's edge.
class HudLayout {
public:
    HudLayout() = delete;

    // World units the camera's axis passes above the floor's centre: room
    // for the walls and the bubbles over the back row.
    static constexpr float kCameraLift = 0.75f;

    enum class Shape { Roomy, Side, Upright };
    // officeSize: the office's steps (>= 1), which decide whether the CV
    // card in a wide screen's corner would cover the office's middle.
    [[nodiscard]] static Shape ShapeOf(const engine::ScreenLayout::Frame& frame, int officeSize);

    // Arranges the HUD under `hud` (its canvas root) and frames `camera`
    // (none: only the HUD) for the screen in `frame` and an office of
    // `officeSize` steps.
    static void Arrange(engine::GameObject& hud, engine::Camera* camera,
                        const engine::ScreenLayout::Frame& frame, int officeSize);
};

}  // namespace game
