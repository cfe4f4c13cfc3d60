#pragma once

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/render/Bounds.h"
#include "engine/render/Ray.h"
#include "engine/scene/Component.h"
#include "engine/ui/Rect.h"

namespace engine {

// An orthographic camera placed by its object's position and rotation (scale
// is ignored). It looks along its forward (+z) with its up (+y) at the top of
// the screen and its right (+x) to the right, so world +x reads to the right
// when the camera looks along world +z.
//
// The viewport is the whole screen: its pixel size comes from the Screen
// service, or Screen's default size when there is none. Screen points are
// pixels, origin top-left, y down; a point's z is its depth in world units in
// front of the camera.
class Camera : public Component {
public:
    static constexpr float kMinOrthographicSize = 1e-4f;

    // The camera's placement and the screen's size taken once, for code that
    // maps many points in a frame: the same figures as WorldToScreenPoint,
    // without walking the hierarchy and the services for every point. Valid
    // until the camera moves or the screen changes.
    struct Projection {
        glm::vec3 eye{0.0f};
        glm::vec3 right{1, 0, 0};
        glm::vec3 up{0, 1, 0};
        glm::vec3 forward{0, 0, 1};
        float width = 1.0f;
        float height = 1.0f;
        float halfWidth = 1.0f;
        float halfHeight = 1.0f;
        // Pixels from the screen's centre to where the camera's axis shows.
        glm::vec2 offset{0.0f};
        // World units the view is moved up by (SetViewShift).
        float shift = 0.0f;

        [[nodiscard]] glm::vec3 WorldToScreenPoint(const glm::vec3& world) const {
            const glm::vec3 d = world - eye;
            const float x = glm::dot(d, right);
            const float y = glm::dot(d, up) - shift;
            const float depth = glm::dot(d, forward);
            return {(x / halfWidth * 0.5f + 0.5f) * width + offset.x,
                    (0.5f - y / halfHeight * 0.5f) * height + offset.y, depth};
        }
    };
    [[nodiscard]] Projection projection() const;

    // Half the view's height, in world units. Values below
    // kMinOrthographicSize, and NaN, are raised to it.
    [[nodiscard]] float orthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float halfHeight);

    // How the authored lens turns the orthographic size into what is seen:
    // the view's half height is orthographicSize() x viewScale + viewMargin,
    // widened on screens narrower than minAspect so that the view keeps its
    // width there (a portrait phone sees as much across as a square screen).
    // viewScale in [0.01, 100]; minAspect >= 0 (0 turns the widening off).
    void SetViewScale(float viewScale, float minAspect = 0.0f);
    [[nodiscard]] float viewScale() const { return viewScale_; }
    // The view is at least orthographicSize() x scale + margin half-wide
    // across the frame: how a narrow frame keeps what it frames whole
    // without the height's margin. scale in [0, 100] (0 turns it off),
    // margin in [0, 1000]; clamped, NaN reads as 0.
    void SetViewWidth(float scale, float margin);
    // The part of the screen the lens frames, in fractions of the screen
    // from its top-left corner (x right, y down): the orthographic size and
    // the lens above describe what this rectangle shows, centred on the
    // camera's axis, and the rest of the screen shows what lies around it.
    // The whole screen by default. Kept inside the screen, each side at
    // least 0.05; NaN reads as the whole screen.
    void SetFrame(const Rect& fractions);
    [[nodiscard]] const Rect& frame() const { return frame_; }
    // World units the frame's centre sits above the camera's axis (below,
    // negative): where what it frames is lopsided about the axis. Not finite
    // reads as 0.
    void SetViewShift(float worldUnits);
    [[nodiscard]] float viewShift() const { return shift_; }
    // World units added to the half height whatever the orthographic size:
    // room for what stands out of the framed area by a fixed amount (walls,
    // figures, labels above them). 0..1000, clamped; NaN reads as 0.
    void SetViewMargin(float worldUnits);
    [[nodiscard]] float viewMargin() const { return viewMargin_; }
    // Half the height of what the camera sees now across the whole screen,
    // in world units.
    [[nodiscard]] float viewHalfHeight() const;

    // Distances in world units along forward; 0 <= near < far, both finite.
    // Throws std::invalid_argument otherwise.
    [[nodiscard]] float nearClipPlane() const { return near_; }
    [[nodiscard]] float farClipPlane() const { return far_; }
    void SetClipPlanes(float nearDistance, float farDistance);

    [[nodiscard]] Color backgroundColor() const { return background_; }
    void SetBackgroundColor(const Color& c) { background_ = c; }

    // Viewport size in pixels (>= 1) and width / height.
    [[nodiscard]] int pixelWidth() const;
    [[nodiscard]] int pixelHeight() const;
    [[nodiscard]] float aspect() const;

    // World to GL eye space: x right, y up, looking down -z. Because the world
    // reads +x to the right when seen along +z, this matrix mirrors (its
    // determinant is -1): a triangle wound counter-clockwise seen from the
    // camera in world space is clockwise in eye space.
    [[nodiscard]] glm::mat4 viewMatrix() const;
    // Eye space to clip space, GL conventions (depth -1..1).
    [[nodiscard]] glm::mat4 projectionMatrix() const;

    // x, y in pixels; z the depth in world units in front of the camera.
    [[nodiscard]] glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    // The screen rectangle, pixels, that a world box covers.
    [[nodiscard]] Rect WorldToScreenRect(const Bounds& box) const;
    // screen: pixels, and z the depth in world units to place the point at.
    [[nodiscard]] glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    // The ray through a pixel, starting on the near plane, along forward.
    [[nodiscard]] Ray ScreenPointToRay(const glm::vec2& screen) const;

private:
    // Fractions of the screen from its centre to the frame's centre.
    [[nodiscard]] glm::vec2 frameCentre() const;

    float orthographicSize_ = 5.0f;
    float viewScale_ = 1.0f;
    float viewMargin_ = 0.0f;
    float minAspect_ = 0.0f;
    float widthScale_ = 0.0f;
    float widthMargin_ = 0.0f;
    Rect frame_{0.0f, 0.0f, 1.0f, 1.0f};
    float shift_ = 0.0f;
    float near_ = 0.3f;
    float far_ = 1000.0f;
    Color background_{0.19f, 0.30f, 0.47f, 1.0f};
};

}  // namespace engine
