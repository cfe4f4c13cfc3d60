#include "game/content/ScreenBillboard.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/NullifyRotation.h"
#include "game/ui/UiFactory.h"

namespace game {

float ScreenBillboard::ScaleFor(const engine::Camera& camera) {
    const float width = static_cast<float>(camera.pixelWidth());
    const float height = static_cast<float>(camera.pixelHeight());
    // The screen canvases' pixels per unit: width and height matched half-way.
    const glm::vec2 reference = UiFactory::kReferenceResolution;
    const float pixelsPerUnit = std::sqrt((width / reference.x) * (height / reference.y));
    const float worldPerPixel = 2.0f * camera.viewHalfHeight() / height;
    return pixelsPerUnit * worldPerPixel;
}

void ScreenBillboard::Awake() {
    if (engine::GameObject* go = world().FindWithTag(NullifyRotation::kCameraTag)) {
        camera_ = go->GetComponent<engine::Camera>();
    }
}

void ScreenBillboard::Update() {
    const engine::Camera* camera = camera_.get();
    if (!camera) return;
    engine::Transform& t = transform();
    // Moved since the last placement: that is the new point to follow.
    const glm::vec3 now = t.position();
    if (!hasPlaced_ || now != placed_) followed_ = now;

    // Most bubbles stand still under a still camera: the same inputs give
    // the same placement, so last frame's is put back as it was.
    const engine::RectTransform* r = extent.get();
    const engine::Transform* parent = t.parent();
    const Inputs inputs{parent ? parent->rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                        parent ? parent->position() : glm::vec3(0.0f),
                        t.localRotation(),
                        t.localScale(),
                        camera->transform().rotation(),
                        camera->transform().position(),
                        followed_ + offset,
                        r ? r->rect() : engine::Rect{},
                        r ? r->anchoredPosition() : glm::vec2(0.0f),
                        camera->viewHalfHeight(),
                        camera->pixelWidth(),
                        camera->pixelHeight(),
                        r != nullptr};
    if (hasPlaced_ && inputs == lastInputs_) {
        t.SetPosition(placed_);
        return;
    }

    const float scale = ScaleFor(*camera);
    const glm::quat facing = inputs.cameraRotation;
    t.SetRotation(facing);
    t.SetLocalScale(glm::vec3(scale));

    const glm::vec3 spot = inputs.spot;
    glm::vec3 nudge(0.0f);
    if (r) {
        // The element's extent on screen, pixels (y down), from its rectangle
        // in canvas units laid out on the canvas's origin.
        const float width = static_cast<float>(camera->pixelWidth());
        const float height = static_cast<float>(camera->pixelHeight());
        const float pixelsPerWorld = height / (2.0f * camera->viewHalfHeight());
        const float unit = scale * pixelsPerWorld;
        const engine::Rect rect = r->rect();
        const glm::vec2 at = r->anchoredPosition();
        const glm::vec3 origin = camera->WorldToScreenPoint(spot);
        const float left = origin.x + (at.x + rect.xMin()) * unit;
        const float top = origin.y - (at.y + rect.yMax()) * unit;
        const float w = rect.width * unit;
        const float h = rect.height * unit;
        float dx = 0.0f;
        float dy = 0.0f;
        if (w + 2.0f * kEdgePixels <= width) {
            dx = std::clamp(left, kEdgePixels, width - kEdgePixels - w) - left;
        }
        if (h + 2.0f * kEdgePixels <= height) {
            dy = std::clamp(top, kEdgePixels, height - kEdgePixels - h) - top;
        }
        // Screen y grows down, the camera's up grows up.
        nudge = (facing * glm::vec3(dx, -dy, 0.0f)) / pixelsPerWorld;
    }
    placed_ = spot + nudge;
    hasPlaced_ = true;
    t.SetPosition(placed_);
    lastInputs_ = inputs;
    // What this placement left, so that a change by anyone else is seen.
    lastInputs_.localRotation = t.localRotation();
    lastInputs_.localScale = t.localScale();
}

}  // namespace game
