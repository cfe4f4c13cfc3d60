#pragma once

#include <string>

#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"

namespace game {

// A screen that covers everything under it while it is up: a shade over the
// whole screen that catches every pointer, with its card on it. Escape
// presses its close button whenever nothing else covers that button, so the
// top one closes first.
class ModalPanel : public engine::Component {
public:
    static constexpr engine::Color kShade{0.02f, 0.03f, 0.06f, 0.55f};

    // Authored: the button that closes it.
    engine::Ref<engine::Button> closeButton;

    // A hidden shade over the whole of `parent` (a canvas root), carrying the
    // component. Build its card inside it, then set closeButton.
    static ModalPanel& Create(engine::GameObject& parent, const std::string& name,
                              const engine::Color& shade = kShade);

    // Presses the close button of the topmost panel that is up, through the
    // pointer routing as a player's tap; false when none can be pressed.
    static bool CloseTop(engine::World& world);
};

}  // namespace game
