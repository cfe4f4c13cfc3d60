/*
 * Turns key events from the world's key router into presses on real buttons. Start subscribes
 * OnKey, which picks a target for the key and hands it to press or pressFirst; both report whether
 * the pointer router took the press, so a refused button lets the next choice be tried. Key::Pause
 * is the exception and opens the menu directly.
 */
#include "game/ui/KeyboardShortcuts.h"

#include "engine/scene/World.h"
#include "engine/ui/PointerRouter.h"
#include "game/ui/ModalPanel.h"
#include "game/ui/PauseMenu.h"

namespace game {

using Key = engine::KeyRouter::Key;

void KeyboardShortcuts::Start() {
    if (auto* keys = world().GetService<engine::KeyRouter>()) {
        keys->onKey().Add(*this, [this](Key key) { OnKey(key); });
    }
}

void KeyboardShortcuts::OnDestroy() {
    // The router is the world's and outlives the scene.
    if (auto* keys = world().GetService<engine::KeyRouter>()) keys->onKey().RemoveAll(*this);
}

// False when the button is null, the world has no pointer router, or the router refuses the press.
bool KeyboardShortcuts::press(engine::Button* button) {
    auto* router = world().GetService<engine::PointerRouter>();
    return button && router && router->Press(*button);
}

// Stops at the first accepted press, so one key never presses two listed buttons.
bool KeyboardShortcuts::pressFirst(const std::vector<engine::Ref<engine::Button>>& buttons) {
    for (const auto& b : buttons) {
        if (press(b.get())) return true;
    }
    return false;
}

void KeyboardShortcuts::pause() {
    if (PauseMenu* menu = pauseMenu.get()) press(menu->openButton.get());
}

void KeyboardShortcuts::OnKey(Key key) {
    PauseMenu* menu = pauseMenu.get();
    switch (key) {
        case Key::Escape:
            // Pausing is tried only when no panel could be closed, so one Escape never does both.
            if (!ModalPanel::CloseTop(world())) pause();
            break;
        case Key::P:
        case Key::Space:
            if (menu && menu->isOpen()) {
                press(menu->resumeButton.get());
            } else {
                pause();
            }
            break;
        case Key::Enter:
            pressFirst(enterButtons);
            break;
        case Key::Backspace:
            pressFirst(backspaceButtons);
            break;
        case Key::Pause:
            // Whatever covers the game, it must not run on unseen; the pause
            // button may be under a panel, so open the menu itself.
            if (menu && !menu->isOpen() && menu->openButton &&
                menu->openButton->isActiveAndEnabled()) {
                menu->Open();
            }
            break;
    }
}

}  // namespace game
