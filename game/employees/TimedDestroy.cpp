/*
 * Enabling starts a coroutine that waits `seconds` and then has the world destroy the owning
 * object.
 */
#include "game/employees/TimedDestroy.h"

#include "engine/scene/World.h"

namespace game {

void TimedDestroy::OnEnable() {
    StartRoutine(destroyLater());
}

engine::Routine TimedDestroy::destroyLater() {
    co_await engine::WaitForSeconds{seconds};
    world().Destroy(gameObject());
}

}  // namespace game
