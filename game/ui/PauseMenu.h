#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"

namespace game {

class SoundSettings;

// The game's pause: a "Paused" card over the office with resume, the sound
// settings and the way back to the menu, which asks first, since it ends the
// game. While it is up, game time holds (frames still run, so the card
// answers). Opened by its HUD button, by Escape, and when the window goes to
// the background.
class PauseMenu : public engine::Component {
public:
    // Authored (the HUD template sets them).
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Button> openButton;
    engine::Ref<engine::Button> resumeButton;
    engine::Ref<engine::Button> soundButton;
    engine::Ref<engine::Button> menuButton;
    engine::Ref<SoundSettings> sound;
    // The question Main menu asks, with its two answers.
    engine::Ref<engine::GameObject> confirmPanel;
    engine::Ref<engine::Button> leaveButton;
    engine::Ref<engine::Button> stayButton;

    [[nodiscard]] bool isOpen() const;
    void Open();
    void Close();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

}  // namespace game
