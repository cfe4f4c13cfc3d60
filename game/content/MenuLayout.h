#pragma once

#include "engine/ui/ScreenLayout.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace game {

// Where the menu's parts go on a screen of any shape: the title and the
// best result along the top (under the sound button where the screen is too
// narrow for both on one row), the buttons along the bottom, the backdrop
// office framed in the band between them, and the cards in the safe area.
// Also the advert's cover: its line and close button along the top, the
// house card below them.
class MenuLayout {
public:
    MenuLayout() = delete;

    // `menu`: the menu canvas's root; `camera` (may be null) sees the backdrop.
    static void Arrange(engine::GameObject& menu, engine::Camera* camera,
                        const engine::ScreenLayout::Frame& frame);
    // `overlay`: the advert canvas's root.
    static void ArrangeAdvert(engine::GameObject& overlay,
                              const engine::ScreenLayout::Frame& frame);
};

}  // namespace game
