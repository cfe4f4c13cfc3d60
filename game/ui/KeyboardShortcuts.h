#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/KeyRouter.h"

namespace game {

class PauseMenu;

// The keys of one screen. Every key presses a real button through the
// pointer routing, so a key does only what a tap there would do, and never
// reaches a button that a panel covers:
//   Escape     closes the top panel (the advert too), else pauses
//   P, Space   pause, or resume when paused
//   Enter      the first of `enterButtons` that can be pressed (hire, play...)
//   Backspace  the first of `backspaceButtons` that can be pressed (reject)
// The window going to the background opens the pause menu.
class KeyboardShortcuts : public engine::Component {
public:
    // Authored; any may be missing.
    engine::Ref<PauseMenu> pauseMenu;
    std::vector<engine::Ref<engine::Button>> enterButtons;
    std::vector<engine::Ref<engine::Button>> backspaceButtons;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void OnKey(engine::KeyRouter::Key key);
    bool press(engine::Button* button);
    bool pressFirst(const std::vector<engine::Ref<engine::Button>>& buttons);
    void pause();
};

}  // namespace game
