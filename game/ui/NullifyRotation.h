#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace game {

// Keeps a flat element turned towards the camera whatever its parent does:
// every frame its forward axis points straight away from the camera, so its
// front face is seen.
class NullifyRotation : public engine::Component {
public:
    static constexpr const char* kCameraTag = "MainCamera";

protected:
    // Finds the camera; it must be tagged before this component is created.
    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::GameObject> transformCamera;
};

}  // namespace game
