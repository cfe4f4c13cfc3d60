#pragma once

#include <string>

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/ScreenLayout.h"

namespace engine {
class Button;
class Text;
class World;
}  // namespace engine

namespace game {

// The player's two sound switches, music and effects, kept in the
// KeyValueStore and applied to the AudioDevice: from the store when created
// (so a new run starts as the last one was left), and on every toggle. Its
// screen part is a small "Sound" button that opens a card with the two
// toggles, each with its icon and its state in words.
class SoundSettings : public engine::Component {
public:
    // 1 when muted; absent reads as sound on.
    static constexpr const char* kMuteMusicKey = "_muteMusic";
    static constexpr const char* kMuteEffectsKey = "_muteEffects";

    // Authored (Create fills them in).
    engine::Ref<engine::Button> openButton;
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Button> musicButton;
    engine::Ref<engine::Button> effectsButton;
    engine::Ref<engine::Text> musicText;
    engine::Ref<engine::Text> effectsText;
    engine::Ref<engine::GameObject> musicOffMark;
    engine::Ref<engine::GameObject> effectsOffMark;
    // What the game is made with, opened from the card: the page at
    // creditsAddress where there is one (the settings'), else the card's own
    // credits panel.
    engine::Ref<engine::Button> creditsButton;
    engine::Ref<engine::GameObject> creditsPanel;
    std::string creditsAddress;

    // Builds the button and its card on a screen canvas: the button's
    // corners at anchor + offsetMin .. offsetMax (canvas units), the card in
    // the middle of the screen on a shade that covers the rest (`panel`);
    // the credits address from the world's GameSettings, if any.
    // Call inside a construction batch.
    static SoundSettings& Create(engine::GameObject& canvas, glm::vec2 anchor, glm::vec2 offsetMin,
                                 glm::vec2 offsetMax);

    // Reads the store and mutes the device; either may be missing.
    static void Apply(engine::World& world);

    // Puts the card up (over whatever is on screen) or takes it down.
    void Show(bool shown);
    // Fits the sound card and the credits card to the screen (the button is
    // placed by whoever lays out its screen).
    void Arrange(const engine::ScreenLayout::Frame& frame);

    [[nodiscard]] bool musicMuted() const;
    [[nodiscard]] bool effectsMuted() const;
    void SetMusicMuted(bool muted);
    void SetEffectsMuted(bool muted);

protected:
    void Awake() override;

private:
    void set(const char* key, bool muted);
    void refresh();
};

}  // namespace game
