/*
 * Converts points and rectangles between a canvas's own units, screen pixels and world space. The
 * screen-space queries read the screen's size and pixel ratio together, turn them into a scale in
 * scaleFor() and, where the root's extent matters, pass both to rootRectFor(). World-space pixel
 * conversions go through the event camera and the object's transform instead. The computed scale
 * is cached, so a setter that changes one of its inputs must clear scaleKnown_. Enabling and
 * disabling keep the world's CanvasRegistry up to date.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasRegistry.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Canvas::SetReferenceResolution(const glm::vec2& pixels) {
    // NaN fails the comparison and is raised too.
    referenceResolution_ = {pixels.x >= 1.0f ? pixels.x : 1.0f, pixels.y >= 1.0f ? pixels.y : 1.0f};
    scaleKnown_ = false;
}

// NaN is tested first because std::clamp would pass it through, and it would then spread into the
// scale.
void Canvas::SetMatchWidthOrHeight(float match) {
    match_ = std::isnan(match) ? 0.0f : std::clamp(match, 0.0f, 1.0f);
    scaleKnown_ = false;
}

// The cached scale can stay: scaleFor() returns constantScale_ before it looks at the cache.
void Canvas::SetConstantScaleFactor(float factor) {
    constantScale_ = std::isnan(factor) ? 1.0f : std::clamp(factor, 0.01f, 100.0f);
}

void Canvas::screen(glm::vec2& size, float& ratio) const {
    const Screen* s = world().GetService<Screen>();
    size = s ? s->size()
             : glm::vec2(static_cast<float>(Screen::kDefaultWidth),
                         static_cast<float>(Screen::kDefaultHeight));
    ratio = s ? s->pixelRatio() : 1.0f;
}

glm::vec2 Canvas::screenSize() const {
    glm::vec2 size;
    float ratio = 1.0f;
    screen(size, ratio);
    return size;
}

float Canvas::scaleFactor() const {
    if (renderMode_ == RenderMode::WorldSpace) return 1.0f;
    if (scaleMode_ == ScaleMode::ConstantPixelSize) return constantScale_;
    glm::vec2 size;
    float ratio = 1.0f;
    screen(size, ratio);
    return scaleFor(size, ratio);
}

float Canvas::scaleFor(const glm::vec2& screen, float ratio) const {
    if (renderMode_ == RenderMode::WorldSpace) return 1.0f;
    if (scaleMode_ == ScaleMode::ConstantPixelSize) return constantScale_;
    // The screen and ratio are the cache's key, so a resize is noticed here by comparison; the
    // other inputs clear scaleKnown_ in their setters.
    if (scaleKnown_ && screen == scaleScreen_ && ratio == scaleRatio_) return scale_;
    const float logWidth = std::log2(screen.x / referenceResolution_.x);
    const float logHeight = std::log2(screen.y / referenceResolution_.y);
    // Blending logarithms makes doubling and halving weigh the same. With a 1080x1920 reference
    // and a 2160x1920 screen the logs are 1 and 0: match 0 gives 2, match 1 gives 1, and match 0.5
    // gives about 1.41.
    const float fitted = std::exp2(logWidth + (logHeight - logWidth) * match_);
    // The floor is in points, so the ratio turns it into pixels: 0.5 points at ratio 3 keeps the
    // scale at 1.5 or more.
    scale_ = minPointsPerUnit_ <= 0.0f ? fitted : std::max(fitted, minPointsPerUnit_ * ratio);
    scaleKnown_ = true;
    scaleScreen_ = screen;
    scaleRatio_ = ratio;
    return scale_;
}

void Canvas::SetMinimumPointsPerUnit(float points) {
    minPointsPerUnit_ = std::isnan(points) ? 0.0f : std::clamp(points, 0.0f, 100.0f);
    scaleKnown_ = false;
}

void Canvas::SetWorldCamera(Camera* camera) {
    worldCamera_ = camera;
}

// An assigned camera is returned even while it is disabled. A camera found by search is kept until
// it is gone or inactive; while none is found, each call searches again.
Camera* Canvas::eventCamera() const {
    if (Camera* c = worldCamera_.get()) return c;
    Camera* cached = foundCamera_.get();
    if (!cached || !cached->isActiveAndEnabled()) {
        cached = world().FindObjectOfType<Camera>();
        foundCamera_ = cached;
    }
    return cached;
}

RectTransform* Canvas::rectTransform() const {
    return rectTransform_.Get(gameObject());
}

Rect Canvas::rootRect() const {
    // Both arguments are placeholders: outside screen space rootRectFor() uses the RectTransform's
    // size and reads neither.
    if (renderMode_ != RenderMode::ScreenSpace) return rootRectFor(glm::vec2(0.0f), 1.0f);
    glm::vec2 size;
    float ratio = 1.0f;
    screen(size, ratio);
    return rootRectFor(size, scaleFor(size, ratio));
}

Rect Canvas::rootRectFor(const glm::vec2& screen, float scale) const {
    const RectTransform* rt = rectTransform();
    const glm::vec2 pivot = rt ? rt->pivot() : glm::vec2(0.5f);
    const glm::vec2 size = renderMode_ == RenderMode::ScreenSpace
                               ? screen / scale
                               : (rt ? rt->sizeDelta() : glm::vec2(0.0f));
    // The pivot is the origin of canvas space. A 1080x1920 screen at scale 2 is 540x960 units, so
    // a centred pivot puts the lower corner at (-270, -480).
    return Rect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Rect Canvas::safeRect() const {
    const Screen* s = world().GetService<Screen>();
    if (renderMode_ != RenderMode::ScreenSpace || !s) return rootRect();
    glm::vec2 size;
    float ratio = 1.0f;
    screen(size, ratio);
    const float scale = scaleFor(size, ratio);
    const Rect root = rootRectFor(size, scale);
    // With y down, yMax is the safe area's lower edge. On a 1920 pixel high screen at scale 2, a
    // yMax of 1800 leaves 120 pixels below, so the result starts 60 units above the root's corner.
    const Rect safe = s->safeArea();
    // Screen pixels (y down) to canvas units (y up from the root's corner).
    return Rect{root.x + safe.x / scale, root.y + (size.y - safe.yMax()) / scale,
                safe.width / scale, safe.height / scale};
}

float Canvas::pointsPerUnit() const {
    glm::vec2 size;
    float ratio = 1.0f;
    screen(size, ratio);
    // Pixels per unit divided by pixels per point: scale 3 at ratio 2 is 1.5 points.
    return renderMode_ == RenderMode::ScreenSpace ? scaleFor(size, ratio) / ratio : 1.0f / ratio;
}

Canvas::ScreenMapping Canvas::screenMapping() const {
    glm::vec2 size;
    float ratio = 1.0f;
    screen(size, ratio);
    const float scale = scaleFor(size, ratio);
    return ScreenMapping{rootRectFor(size, scale).min(), scale, size.y};
}

glm::vec2 Canvas::CanvasToScreen(const glm::vec2& p) const {
    glm::vec2 point = p;
    CanvasToScreen(std::span<glm::vec2>(&point, 1));
    return point;
}

void Canvas::CanvasToScreen(std::span<glm::vec2> points) const {
    if (renderMode_ == RenderMode::ScreenSpace) {
        const ScreenMapping mapping = screenMapping();
        const glm::vec2 min = mapping.rootMin;
        const float scale = mapping.scale;
        const float height = mapping.height;
        for (glm::vec2& p : points) {
            const glm::vec2 fromBottomLeft = p - min;
            p = {fromBottomLeft.x * scale, height - fromBottomLeft.y * scale};
        }
        return;
    }
    const Camera* cam = eventCamera();
    if (!cam) {
        for (glm::vec2& p : points) p = glm::vec2(0.0f);
        return;
    }
    const Camera::Projection view = cam->projection();
    for (glm::vec2& p : points) p = glm::vec2(view.WorldToScreenPoint(CanvasToWorld(p)));
}

glm::vec3 Canvas::CanvasToWorld(const glm::vec2& p) const {
    if (renderMode_ == RenderMode::ScreenSpace) return glm::vec3(p, 0.0f);
    return transform().TransformPoint(glm::vec3(p, 0.0f));
}

bool Canvas::ScreenToCanvas(const glm::vec2& screen, glm::vec2& canvasPoint,
                            float& distance) const {
    if (renderMode_ == RenderMode::ScreenSpace) {
        const Rect root = rootRect();
        const float scale = scaleFactor();
        // Inverse of CanvasToScreen(): y is flipped while still in pixels, then the offset is
        // scaled down and added to the root's corner.
        canvasPoint = root.min() + glm::vec2(screen.x, screenSize().y - screen.y) / scale;
        distance = 0.0f;
        return true;
    }
    const Camera* cam = eventCamera();
    if (!cam) return false;
    return RayToCanvas(cam->ScreenPointToRay(screen), canvasPoint, distance);
}

bool Canvas::RayToCanvas(const Ray& ray, glm::vec2& canvasPoint, float& distance) const {
    // Placement from position, rotation and scale: no matrix inverse, and
    // exact for the unskewed transforms canvases have.
    const Transform& t = transform();
    const glm::vec3 scale = t.lossyScale();
    if (scale.x == 0.0f || scale.y == 0.0f) return false;
    const glm::quat inverse = glm::inverse(t.rotation());
    // Only position and rotation are undone here. Leaving the scale in keeps lengths as they are
    // in the world, so the distance along the ray needs no correction.
    const glm::vec3 o = inverse * (ray.origin - t.position());
    const glm::vec3 d = inverse * ray.direction;
    if (std::abs(d.z) < 1e-9f) return false;
    // The plane is z = 0 in the canvas's own space, scaled or not.
    const float along = -o.z / d.z;
    // Written as a negation so that NaN is rejected along with planes behind the ray's origin.
    if (!(along >= 0.0f)) return false;
    const glm::vec3 hit = o + d * along;
    // The scale comes out last: a hit 4 world units from the origin along x, at scale 2, is canvas
    // x 2.
    canvasPoint = glm::vec2(hit.x / scale.x, hit.y / scale.y);
    distance = along;
    return true;
}

void Canvas::OnEnable() {
    CanvasRegistry::Of(world()).Add(*this);
}

void Canvas::OnDisable() {
    // Looks the registry up without Of(), which would create one just to remove from it.
    if (auto* registry = world().GetService<CanvasRegistry>()) registry->Remove(*this);
}

}  // namespace engine
