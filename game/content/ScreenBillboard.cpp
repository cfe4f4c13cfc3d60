#include "game/content/ScreenBillboard.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"
#include "game/content/BubbleLayout.h"
#include "game/employees/EmployeeUIController.h"
#include "game/ui/NullifyRotation.h"
#include "game/ui/UiFactory.h"

namespace game {
namespace {

bool SameBits(const glm::quat& a, const glm::quat& b) {
    return std::memcmp(&a, &b, sizeof(glm::quat)) == 0;
}

}  // namespace

float ScreenBillboard::PixelsPerUnit(const engine::Camera& camera) {
    const float width = static_cast<float>(camera.pixelWidth());
    const float height = static_cast<float>(camera.pixelHeight());
    // The screen canvases' pixels per unit: width and height matched
    // half-way, and never smaller than a finger needs.
    const glm::vec2 reference = UiFactory::kReferenceResolution;
    const float fitted = std::sqrt((width / reference.x) * (height / reference.y));
    const auto* screen = camera.world().GetService<engine::Screen>();
    const float ratio = screen ? screen->pixelRatio() : 1.0f;
    return std::max(fitted, UiFactory::kMinimumPointsPerUnit * ratio);
}

float ScreenBillboard::ScaleFor(const engine::Camera& camera) {
    const float worldPerPixel =
        2.0f * camera.viewHalfHeight() / static_cast<float>(camera.pixelHeight());
    return PixelsPerUnit(camera) * worldPerPixel;
}

void ScreenBillboard::Awake() {
    if (engine::GameObject* go = world().FindWithTag(NullifyRotation::kCameraTag)) {
        camera_ = go->GetComponent<engine::Camera>();
    }
    ui_ = gameObject().GetComponent<EmployeeUIController>();
    if (BubbleLayout* layout = world().FindObjectOfType<BubbleLayout>()) {
        layout->Add(*this);
        layout_ = layout;
    }
}

void ScreenBillboard::Update() {
    const engine::Camera* camera = camera_.get();
    if (!camera) return;
    engine::Transform& t = transform();
    // Moved since the last placement: that is the new point to follow.
    if (const glm::vec3 at = t.position(); !hasPlaced_ || at != placed_) followed_ = at;

    // The layout sizes and places the bubble after every update; doing it
    // here too would be undone before anyone saw it.
    const BubbleLayout* layout = layout_.get();
    const bool placed = layout && layout->placesBubbles();
    // Unseen, only a bubble with a panel can be hit, and only there does
    // its facing matter (the panel appears in its employee's update, before
    // this one).
    const EmployeeUIController* ui = ui_.get();
    if (placed && ui && !ui->activeObject() && !world().presented()) return;
    const glm::quat facing = camera->transform().rotation();
    // While neither the camera nor this canvas has turned, facing it again
    // would change nothing.
    if (!facingKnown_ || !SameBits(facing, facingGiven_) || !SameBits(t.rotation(), facingKept_)) {
        t.SetRotation(facing);
        facingGiven_ = facing;
        facingKept_ = t.rotation();
        facingKnown_ = true;
    }
    if (placed) return;
    const float scale = ScaleFor(*camera) * std::clamp(zoom, 0.1f, 1.0f);
    t.SetLocalScale(glm::vec3(scale));

    const glm::vec3 spot = followed_ + offset;
    glm::vec3 nudge(0.0f);
    if (const engine::RectTransform* r = extent.get()) {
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
        // Inside the safe area: clear of a notch and a home bar.
        const auto* screen = world().GetService<engine::Screen>();
        const engine::Rect safe = screen ? screen->safeArea() : engine::Rect{0, 0, width, height};
        float dx = 0.0f;
        float dy = 0.0f;
        if (w + 2.0f * kEdgePixels <= safe.width) {
            dx = std::clamp(left, safe.x + kEdgePixels, safe.xMax() - kEdgePixels - w) - left;
        }
        if (h + 2.0f * kEdgePixels <= safe.height) {
            dy = std::clamp(top, safe.y + kEdgePixels, safe.yMax() - kEdgePixels - h) - top;
        }
        // Screen y grows down, the camera's up grows up.
        nudge = (facing * glm::vec3(dx, -dy, 0.0f)) / pixelsPerWorld;
    }
    Place(spot + nudge);
}

void ScreenBillboard::Place(const glm::vec3& position) {
    if (const engine::Camera* camera = camera_.get()) {
        transform().SetLocalScale(glm::vec3(ScaleFor(*camera) * std::clamp(zoom, 0.1f, 1.0f)));
    }
    moveTo(position);
}

void ScreenBillboard::Place(const glm::vec3& position, float cameraScale) {
    transform().SetLocalScale(glm::vec3(cameraScale * std::clamp(zoom, 0.1f, 1.0f)));
    moveTo(position);
}

void ScreenBillboard::moveTo(const glm::vec3& position) {
    placed_ = position;
    hasPlaced_ = true;
    transform().SetPosition(placed_);
}

}  // namespace game
