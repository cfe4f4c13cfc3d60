#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Curve.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace engine {
class Camera;
}

namespace game {

// Keeps the whole office in view: moves the camera's pivot over the office's
// centre and sets the orthographic size from the office's size, at once when
// the game starts and along two curves at every expansion.
class CameraManager : public engine::Component {
public:
    CameraManager();
    ~CameraManager() override;

    // Authored.
    engine::Ref<engine::Camera> mainCamera;
    // The object carrying the camera; its local position is set.
    engine::Ref<engine::GameObject> cameraPivot;
    // Progress t (0..1) to the blend between start and end position.
    engine::Curve positionCurve = engine::Curve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    // Progress t (0..1) to the blend between start and end size.
    engine::Curve sizeCurve = engine::Curve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    // Seconds, >= 0, from the start of a framing to its first animated frame.
    float startDelay = 0.0f;
    // Seconds of an animated framing; <= 0 frames at once.
    float duration = 1.0f;

    [[nodiscard]] engine::Camera* Camera() const { return mainCamera.get(); }

    // Subscribes to the office's expansions and frames the office at once.
    // Called once, by the coordinator on its first frame.
    void Init();
    void OnOfficeExpansion();
    // Stops the framing under way, if any, and starts a new one from wherever
    // the pivot and the camera are.
    void CenterCamOnOffice(bool animate);
    // Pose at progress t: the curves are evaluated at t itself, unclamped.
    // Sizes in world units.
    void SetCameraIterp(const glm::vec3& iniPos, const glm::vec3& endPos, float iniSize,
                        float endSize, float t);

private:
    // duration: seconds; <= 0 applies the end pose once startDelay has passed.
    engine::Routine centerCamOffsetAnimator(float duration);
    [[nodiscard]] float cameraSize() const;

    engine::RoutineHandle centerCamOffetRoutine;
};

}  // namespace game
