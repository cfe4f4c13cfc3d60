#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "game/content/GameContent.h"
#include "game/ui/GameSettings.h"

namespace engine {
class AudioDevice;
class KeyValueStore;
class Runtime;
class UrlOpener;
}  // namespace engine

namespace game {

// Everything the game is built from, read once at start-up.
struct GameData {
    std::shared_ptr<GameContent> content;
    GameSettings settings;
    // Whether a new player's first game shows its hints: the front end's
    // choice (a person at the screen, not an automatic player or a script).
    bool firstGameHints = false;
};

// Reads the tuning records, the employee state graph and the settings from
// dataDir. A missing folder or a bad file throws TuningError with one line
// naming the file, the field and the rule; nothing is read from the store.
[[nodiscard]] GameData LoadGameData(const std::filesystem::path& dataDir);

// The devices a front end hands to the game: what plays sound, what opens
// addresses, where results are kept.
struct GameDevices {
    std::unique_ptr<engine::AudioDevice> audio;
    std::unique_ptr<engine::UrlOpener> urls;
    std::unique_ptr<engine::KeyValueStore> store;
};

// Puts the devices and the navigation, input and screen services into the
// runtime's world, wires the frame's input and navigation steps, registers
// the menu (scene 0) and the game (scene 1), creates the objects that live
// for the whole run and asks for scene 0. `render` runs in the frame's render
// step (the windowed front end draws there); the sound device advances there
// too, after it. A headless run rebuilds the navigation mesh synchronously,
// so that it plays the same way on every machine.
void InstallGame(engine::Runtime& runtime, const GameData& data, GameDevices devices, bool headless,
                 std::function<void()> render = {});

}  // namespace game
