/*
 * Frames the office by blending the pivot's position and the camera's size in one routine. Init
 * and every expansion go through CenterCamOnOffice, which replaces the running routine; that
 * routine reads the start pose and the office size once, then applies each pose through
 * SetCameraIterp.
 */
#include "game/office/CameraManager.h"

#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "game/core/GameMetaManager.h"
#include "game/office/OfficeManager.h"

namespace game {

CameraManager::CameraManager() = default;
CameraManager::~CameraManager() = default;

void CameraManager::Init() {
    if (OfficeManager* office = GameMetaManager::Office()) {
        office->OnExpansion.Add(*this, [this] { OnOfficeExpansion(); });
    }
    CenterCamOnOffice(false);
}

void CameraManager::OnOfficeExpansion() {
    CenterCamOnOffice(true);
}

void CameraManager::CenterCamOnOffice(bool animate) {
    // Two framings running together would both write the pivot and the camera every frame, so the
    // old one stops first.
    if (centerCamOffetRoutine) StopRoutine(centerCamOffetRoutine);
    centerCamOffetRoutine = StartRoutine(centerCamOffsetAnimator(animate ? duration : 0.0f));
}

float CameraManager::cameraSize() const {
    const engine::Camera* camera = mainCamera.get();
    return camera ? camera->orthographicSize() : 0.0f;
}

void CameraManager::SetCameraIterp(const glm::vec3& iniPos, const glm::vec3& endPos, float iniSize,
                                   float endSize, float t) {
    if (engine::GameObject* pivot = cameraPivot.get()) {
        pivot->transform().SetLocalPosition(iniPos + (endPos - iniPos) * positionCurve.Evaluate(t));
    }
    if (engine::Camera* camera = mainCamera.get()) {
        camera->SetOrthographicSize((endSize - iniSize) * sizeCurve.Evaluate(t) + iniSize);
    }
}

// The parameter hides the member of the same name: a framing at once passes 0 here whatever the
// authored duration is.
engine::Routine CameraManager::centerCamOffsetAnimator(float duration) {
    const OfficeManager* office = GameMetaManager::Office();
    const int size = office ? office->CurrentSize() : 0;
    const engine::GameObject* pivot = cameraPivot.get();
    const glm::vec3 iniPos = pivot ? pivot->transform().localPosition() : glm::vec3(0.0f);
    // Size 6 gives a half of 3: the pivot ends at (3, 0, 3) with an orthographic size of 3.
    const float half = static_cast<float>(size) * 0.5f;
    const glm::vec3 endPos(half, 0.0f, half);
    const float iniSize = cameraSize();
    const float endSize = half;

    SetCameraIterp(iniPos, endPos, iniSize, endSize, 0.0f);
    co_await engine::WaitForSeconds{startDelay > 0.0f ? startDelay : 0.0f};
    // The loop runs only while duration > 0, so the ratio never divides by 0
    // and t stays below 1 until the exact end pose below.
    float currentTime = 0.0f;
    while (currentTime < duration) {
        SetCameraIterp(iniPos, endPos, iniSize, endSize, currentTime / duration);
        // Time is added after the pose, so with a duration of 1 and frames of 0.25 s the loop
        // shows t = 0, 0.25, 0.5 and 0.75.
        currentTime += world().clock().deltaTime();
        co_await engine::WaitForFrame{};
    }
    SetCameraIterp(iniPos, endPos, iniSize, endSize, 1.0f);
}

}  // namespace game
