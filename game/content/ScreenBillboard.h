#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Rect.h"

namespace engine {
class Camera;
class RectTransform;
}  // namespace engine

namespace game {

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

    // World units per canvas unit for a camera's view on the current screen.
    [[nodiscard]] static float ScaleFor(const engine::Camera& camera);

protected:
    // Finds the tagged main camera; it must exist before this is created.
    void Awake() override;
    void Update() override;

private:
    // Everything a placement is made from.
    struct Inputs {
        glm::quat parentRotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 parentPosition{0.0f};
        glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 localScale{1.0f};
        glm::quat cameraRotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 cameraPosition{0.0f};
        glm::vec3 spot{0.0f};
        engine::Rect rect;
        glm::vec2 anchored{0.0f};
        float viewHalfHeight = 0.0f;
        int pixelWidth = 0;
        int pixelHeight = 0;
        bool hasExtent = false;
        bool operator==(const Inputs&) const = default;
    };

    engine::Ref<engine::Camera> camera_;
    Inputs lastInputs_;
    glm::vec3 followed_{0.0f};
    glm::vec3 placed_{0.0f};
    bool hasPlaced_ = false;
};

}  // namespace game
