#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Ref.h"

namespace engine {
class Button;
class World;
}  // namespace engine

namespace game {

class AdvertOverlay;
class FirstGameHints;
class EmployeeUIController;
class GameUIController;
class MainMenuUIController;
class PauseMenu;
class SoundSettings;

// The game's buttons by the names scripts and automatic players use:
// "play", "credits", "how-to-play", "how-to-play-close", "cv-accept",
// "cv-reject", "gameover-play-again", "gameover-menu", "gameover-share",
// "advert-close", "pause", "pause-resume", "pause-sound", "pause-menu",
// "pause-leave", "pause-stay", "sound", "sound-done", "sound-credits",
// "credits-close", "hint" (takes a first game's hint away), and "employee N
// force-work|fire|request-accept|request-decline" where N counts hires in the current game from 1.
class ButtonDirectory {
public:
    struct Entry {
        std::string name;
        engine::Button* button;
    };

    // Finds the scene's screens again; call after every scene load.
    void Refresh(engine::World& world);

    // The button of that name in the scene now, or nullptr (it may still be
    // hidden or covered: ask the pointer router whether it can be pressed).
    [[nodiscard]] engine::Button* Find(std::string_view name) const;
    // The same as Find("employee N <button>") for the hire at index N - 1.
    [[nodiscard]] engine::Button* FindEmployee(std::size_t hire, std::string_view button) const;
    // Makes room for the buttons of every hire so far. Called every frame it
    // grows only in the frame of a hire, so that asking later allocates nothing.
    void Track();

    // Every named button of the scene now, screen buttons first, then the
    // employees' in hire order. Valid until the frame ends.
    [[nodiscard]] std::vector<Entry> All() const;

private:
    void screenButtons(std::vector<Entry>& out) const;
    // Calls visit(name, button) for each screen button in the directory's
    // order until it returns true; that button, or none.
    template <class Visit>
    engine::Button* forEachScreenButton(Visit visit) const;

    engine::Ref<MainMenuUIController> menu_;
    engine::Ref<GameUIController> hud_;
    engine::Ref<AdvertOverlay> overlay_;
    engine::Ref<PauseMenu> pause_;
    engine::Ref<SoundSettings> sound_;
    engine::Ref<FirstGameHints> hints_;
    // Each hire's bubble buttons, found once: players ask for them many
    // times a second. By hire index; kept while that bubble lives.
    struct BubbleButtons {
        engine::Ref<EmployeeUIController> bubble;
        std::array<engine::Ref<engine::Button>, 4> buttons;  // force-work, fire, accept, decline
    };
    mutable std::vector<BubbleButtons> bubbles_;
};

}  // namespace game
