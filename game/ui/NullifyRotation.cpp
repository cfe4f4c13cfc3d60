#include "game/ui/NullifyRotation.h"

#include "engine/core/Mathf.h"
#include "engine/scene/World.h"

namespace game {

void NullifyRotation::Awake() {
    transformCamera = world().FindWithTag(kCameraTag);
}

void NullifyRotation::Update() {
    const engine::GameObject* camera = transformCamera.get();
    if (!camera) return;
    transform().LookAt(camera->transform().position(), glm::vec3(0.0f, 1.0f, 0.0f));
    // Looking at the camera shows the back face; half a turn about the
    // object's own vertical shows the front.
    transform().SetRotation(transform().rotation() *
                            engine::Mathf::EulerDegrees(glm::vec3(0.0f, 180.0f, 0.0f)));
}

}  // namespace game
