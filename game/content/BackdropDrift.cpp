/*
 * Sways an object by adding a sine of accumulated time to the yaw read in Awake.
 */
#include "game/content/BackdropDrift.h"

#include <cmath>

#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace game {

void BackdropDrift::Awake() {
    baseYaw_ = transform().localEulerAngles().y;
}

void BackdropDrift::Update() {
    elapsed_ += world().clock().deltaTime();
    const double phase = 2.0 * 3.14159265358979 * elapsed_ / static_cast<double>(periodSeconds);
    // With the defaults, 10 seconds is a quarter period, so yaw stands 9 degrees above its base.
    const float yaw = baseYaw_ + amplitudeDegrees * static_cast<float>(std::sin(phase));
    transform().SetLocalEulerAngles({0.0f, yaw, 0.0f});
}

}  // namespace game
