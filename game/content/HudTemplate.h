#pragma once

namespace engine {
class World;
}

namespace game {

class GameUIController;

// Builds the game scene's HUD: a screen canvas carrying the GameUIController
// and the share component, with the money, days, progress bar, popups, CV
// panel and game-over screen. Call it from the game scene builder, after the
// coordinator's object. Reads the GameSettings service for the share page
// and fills the bar pictures into the TextureLibrary service when there is one.
GameUIController& BuildHud(engine::World& world);

}  // namespace game
