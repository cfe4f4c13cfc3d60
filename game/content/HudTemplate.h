#pragma once

namespace engine {
class Camera;
class World;
}  // namespace engine

namespace game {

class GameUIController;

// Builds the game scene's HUD: a screen canvas carrying the GameUIController
// and the share component, with the money, days, progress bar, popups, CV
// panel and game-over screen. Call it from the game scene builder, after the
// coordinator's object. Reads the GameSettings service for the share page
// and fills the bar pictures into the TextureLibrary service when there is one.
// The HUD lays itself out for every screen it is shown on, and frames the
// office for `camera` (may be null) in the room it leaves (HudLayout).
GameUIController& BuildHud(engine::World& world, engine::Camera* camera);

}  // namespace game
