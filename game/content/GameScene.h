#pragma once

#include <memory>

#include "game/content/GameContent.h"

namespace engine {
class World;
}

namespace game {

// Build index of the game scene.
inline constexpr int kGameSceneIndex = 1;

// Builds the game scene: the office builder, the employee spawner, the camera
// on its pivot, then the coordinator's object with the day clock and the
// camera framing, created in that order so the builder is ready before the
// coordinator starts the office. content must outlive the scene.
void BuildGameScene(engine::World& world, const GameContent& content);

// Registers the game scene under its build index; the registration keeps the
// content alive.
void RegisterGameScene(engine::World& world, std::shared_ptr<const GameContent> content);

}  // namespace game
