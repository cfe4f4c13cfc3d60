/*
 * Finds a window's animation by searching from this point's parent, which also covers its
 * siblings, and hands out the cached reference.
 */
#include "game/office/WindowPoint.h"

#include "engine/scene/GameObject.h"
#include "game/office/WindowAnimation.h"

namespace game {

void WindowPoint::Start() {
    if (engine::Transform* parent = transform().parent()) {
        windowAnimation = parent->gameObject().GetComponentInChildren<game::WindowAnimation>();
    }
}

game::WindowAnimation* WindowPoint::WindowAnimation() const {
    return windowAnimation.get();
}

}  // namespace game
