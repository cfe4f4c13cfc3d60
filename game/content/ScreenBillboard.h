#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Camera;
class RectTransform;
}  // namespace engine

namespace game {

class BubbleLayout;
class EmployeeUIController;

// Shows a world-space canvas (an employee's bubble) the way the screen
// canvases are shown: facing the camera squarely, its canvas units as big on
// screen as those of UiFactory's layouts whatever the camera frames, and
// nudged back inside the screen when the spot it stands over is near an edge,
// so that every button on it can be read and tapped.
//
// Goes on the canvas's object. Whoever moves that object (the employee's
// controller, to its feet) keeps doing so; the canvas is drawn `offset` above
// the point it was put at.
class ScreenBillboard : public engine::Component {
public:
    // Pixels kept free between the canvas and the screen's edges.
    static constexpr float kEdgePixels = 8.0f;

    // Authored: world units from the point followed to the canvas's origin,
    // and the element whose rectangle is kept on screen (none: only the origin).
    glm::vec3 offset{0.0f};
    engine::Ref<engine::RectTransform> extent;

    // Set by the bubble layout when many bubbles must share the screen:
    // the canvas is drawn this many times its usual size, 0.1..1.
    float zoom = 1.0f;

    // World units per canvas unit for a camera's view on the current screen.
    [[nodiscard]] static float ScaleFor(const engine::Camera& camera);
    // Screen pixels per canvas unit at zoom 1: as the screen canvases'
    // (UiFactory), with their floor in points, so every button stays big
    // enough for a finger.
    [[nodiscard]] static float PixelsPerUnit(const engine::Camera& camera);

    // The point the canvas would stand at before any nudge (world units).
    [[nodiscard]] glm::vec3 spot() const { return followed_ + offset; }
    [[nodiscard]] const engine::Camera* camera() const { return camera_.get(); }
    // Puts the canvas at a world point and at `zoom`, and remembers it as
    // its own placement, so the point followed stays the one given last.
    void Place(const glm::vec3& position);
    // The same with ScaleFor(camera) already at hand.
    void Place(const glm::vec3& position, float cameraScale);

protected:
    // Finds the tagged main camera; it must exist before this is created.
    void Awake() override;
    void Update() override;

private:
    // Puts the canvas there and remembers it as its own placement.
    void moveTo(const glm::vec3& position);

    engine::Ref<engine::Camera> camera_;
    engine::Ref<BubbleLayout> layout_;
    engine::Ref<EmployeeUIController> ui_;  // the bubble's, when it is one
    glm::vec3 followed_{0.0f};
    glm::vec3 placed_{0.0f};
    bool hasPlaced_ = false;
    // The camera's rotation last given to the canvas, and the rotation the
    // canvas kept of it.
    glm::quat facingGiven_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat facingKept_{1.0f, 0.0f, 0.0f, 0.0f};
    bool facingKnown_ = false;
};

}  // namespace game
