/*
 * Keeps a component's own enabled flag and hands what follows from it, along with the routines it
 * owns, to its world.
 */
#include "engine/scene/Component.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

Component::~Component() = default;

void Component::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    // Stored before the world is told, so a callback that sets the same value again returns early
    // instead of recursing.
    enabled_ = enabled;
    if (enabled) {
        world().enable(*this);
    } else {
        world().disable(*this);
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_->activeInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // Like the platform it stands in for, an inactive object runs no routines.
    if (!gameObject_->activeInHierarchy()) return {};
    return world().routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    world().routines().Stop(handle);
}

void Component::StopAllRoutines() {
    world().routines().StopAll(this);
}

}  // namespace engine
