#pragma once

#include <memory>

#include "game/content/GameContent.h"
#include "game/ui/GameSettings.h"

namespace engine {
class World;
}

namespace game {

// Build index of the main menu, the scene the app starts at.
inline constexpr int kMenuSceneIndex = 0;

// Builds the menu: the five-step backdrop office with its camera, the title,
// the best-result line, the how-to-play panel and the play and credits buttons.
// Reads the GameSettings service for the credits page.
void BuildMenuScene(engine::World& world, const GameContent& content);

// Creates the objects that live for the whole run, once: the sound player
// (with its 17 synthesised sounds), the advert controller, the driver of the
// AdClient service and the advert overlay. Installs a LocalAdService as the
// AdClient when the world has none. Call before the first scene load.
void CreatePersistentObjects(engine::World& world, const GameSettings& settings);

// What the app calls once at start-up, before loading scene 0: puts the
// settings into the world as a service, registers the menu as scene 0 (the
// registration keeps content alive) and creates the persistent objects. The
// app also registers the game scene (RegisterGameScene) and provides the
// KeyValueStore, UrlOpener and AudioDevice services.
void InstallMenuScene(engine::World& world, std::shared_ptr<const GameContent> content,
                      const GameSettings& settings);

}  // namespace game
