#pragma once

#include <span>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/Ray.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Rect.h"
#include "engine/ui/SiblingCache.h"

namespace engine {

class Camera;
class RectTransform;

// The root of a UI tree. Its object must carry a RectTransform too; the
// elements are that object's descendants.
//
// Screen space: the canvas covers the screen (the Screen service's size), in
// canvas units of scaleFactor() pixels each. With ScaleWithScreenSize the
// factor follows the reference resolution, blending between fitting its width
// (match 0) and its height (match 1) on a log scale, so a layout made for one
// screen keeps its proportions on a phone and on a desktop. Higher sort
// orders are drawn, and hit, on top; equal ones in creation order.
//
// World space: the canvas is a flat rectangle in its object's local x/y plane,
// sized by its RectTransform's sizeDelta around its pivot, in the object's
// local units; the object's transform places, turns and scales it. It is seen
// from its -z side, looking along +z. Pointers reach it through its camera.
// World-space canvases are drawn before, and so hit after, every screen-space
// one; among themselves higher sort orders first, then nearer ones.
class Canvas final : public Component {
public:
    enum class RenderMode { ScreenSpace, WorldSpace };
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    [[nodiscard]] RenderMode renderMode() const { return renderMode_; }
    void SetRenderMode(RenderMode mode) {
        renderMode_ = mode;
        scaleKnown_ = false;
    }

    // Any int; higher is on top.
    [[nodiscard]] int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    [[nodiscard]] ScaleMode scaleMode() const { return scaleMode_; }
    void SetScaleMode(ScaleMode mode) {
        scaleMode_ = mode;
        scaleKnown_ = false;
    }
    // Pixels the layout was made for; each side at least 1 (smaller, and
    // NaN, are raised to 1).
    [[nodiscard]] glm::vec2 referenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(const glm::vec2& pixels);
    // 0 fits the reference width, 1 its height; clamped to 0..1, NaN reads as 0.
    [[nodiscard]] float matchWidthOrHeight() const { return match_; }
    void SetMatchWidthOrHeight(float match);
    // Pixels per canvas unit with ConstantPixelSize; 0.01..100, clamped (NaN reads as 1).
    void SetConstantScaleFactor(float factor);
    // With ScaleWithScreenSize, a unit is never drawn smaller than this many
    // points (the Screen's pixel ratio turns them into pixels), so buttons
    // stay big enough for a finger on a small, dense screen. 0..100,
    // clamped; 0 (the default, and NaN) sets no floor.
    void SetMinimumPointsPerUnit(float points);
    [[nodiscard]] float minimumPointsPerUnit() const { return minPointsPerUnit_; }

    // Pixels per canvas unit in screen space; 1 in world space.
    [[nodiscard]] float scaleFactor() const;
    // The Screen service's size in pixels, or Screen's default size.
    [[nodiscard]] glm::vec2 screenSize() const;

    // The camera that sees a world-space canvas. Unset (or gone), the first
    // active camera of the world is used.
    void SetWorldCamera(Camera* camera);
    [[nodiscard]] Camera* eventCamera() const;

    [[nodiscard]] RectTransform* rectTransform() const;

    // The root element's rectangle in canvas space (the root's own space).
    [[nodiscard]] Rect rootRect() const;
    // The part of rootRect() inside the Screen's safe area (screen space);
    // rootRect() itself in world space.
    [[nodiscard]] Rect safeRect() const;
    // Points per canvas unit (1 / the Screen's pixel ratio in world space).
    [[nodiscard]] float pointsPerUnit() const;

    // What maps canvas space to the screen in screen space, from one look at
    // the screen: the root's lower corner, the scale and the screen's height.
    struct ScreenMapping {
        glm::vec2 rootMin{0.0f};
        float scale = 1.0f;
        float height = 0.0f;
    };
    [[nodiscard]] ScreenMapping screenMapping() const;

    // Canvas space to screen pixels (top-left origin, y down). For world
    // space through the event camera; (0, 0) without one.
    [[nodiscard]] glm::vec2 CanvasToScreen(const glm::vec2& canvasPoint) const;
    // The same for many points at once, in place: the screen, the scale and
    // the camera are looked up once.
    void CanvasToScreen(std::span<glm::vec2> points) const;
    // Canvas space to world space: the plane point of a world-space canvas,
    // or (x, y, 0) in canvas units for a screen-space one.
    [[nodiscard]] glm::vec3 CanvasToWorld(const glm::vec2& canvasPoint) const;
    // Screen pixels to canvas space. For world space, where the camera's ray
    // through the pixel meets the canvas plane in front of the camera;
    // distance is how far along the ray, in world units (0 in screen space).
    // False when the ray misses the plane or there is no camera.
    [[nodiscard]] bool ScreenToCanvas(const glm::vec2& screen, glm::vec2& canvasPoint,
                                      float& distance) const;
    // World space: where a world ray meets the canvas plane, in canvas space,
    // and how far along the ray (world units). False when it misses or the
    // canvas is scaled flat.
    [[nodiscard]] bool RayToCanvas(const Ray& ray, glm::vec2& canvasPoint, float& distance) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // The screen's size (or the default's) and pixel ratio, with one look.
    void screen(glm::vec2& size, float& ratio) const;
    // scaleFactor() for that screen.
    [[nodiscard]] float scaleFor(const glm::vec2& screen, float ratio) const;
    // rootRect() for that screen and scale.
    [[nodiscard]] Rect rootRectFor(const glm::vec2& screen, float scale) const;

    RenderMode renderMode_ = RenderMode::ScreenSpace;
    ScaleMode scaleMode_ = ScaleMode::ConstantPixelSize;
    int sortingOrder_ = 0;
    glm::vec2 referenceResolution_{1080.0f, 1920.0f};
    float match_ = 0.0f;
    float constantScale_ = 1.0f;
    float minPointsPerUnit_ = 0.0f;
    Ref<Camera> worldCamera_;
    mutable Ref<Camera> foundCamera_;
    SiblingCache<RectTransform> rectTransform_;
    // The scale to the screen, asked for many times a frame, with the
    // screen it was worked out for.
    mutable bool scaleKnown_ = false;
    mutable glm::vec2 scaleScreen_{0.0f};
    mutable float scaleRatio_ = 0.0f;
    mutable float scale_ = 1.0f;
};

}  // namespace engine
