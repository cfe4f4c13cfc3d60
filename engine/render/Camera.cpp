/*
 * Maps between world space, screen pixels and GL clip space for an orthographic view. The lens
 * setters replace NaN with a usable value, while the clip planes throw. viewHalfHeight() folds the
 * lens and the frame into one half height for the whole screen, and frameCentre() gives the
 * frame's offset from the screen's centre. projectionMatrix(), projection() and
 * ScreenToWorldPoint() each combine these with the shift in their own formula, so a change to one
 * has to be made in all three.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include <glm/common.hpp>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/geometric.hpp>

#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

void Camera::SetOrthographicSize(float halfHeight) {
    // NaN fails the comparison and is raised too.
    orthographicSize_ = halfHeight >= kMinOrthographicSize ? halfHeight : kMinOrthographicSize;
}

void Camera::SetClipPlanes(float nearDistance, float farDistance) {
    // Both distances are checked before either is stored, so a throw leaves the old planes in
    // place. Equal planes are refused because glm::ortho divides by their difference.
    if (!std::isfinite(nearDistance) || !std::isfinite(farDistance) || nearDistance < 0.0f ||
        !(farDistance > nearDistance)) {
        throw std::invalid_argument(
            "Camera '" + name() + "': clip planes need 0 <= near < far, got " +
            std::to_string(nearDistance) + " and " + std::to_string(farDistance));
    }
    near_ = nearDistance;
    far_ = farDistance;
}

int Camera::pixelWidth() const {
    const Screen* screen = world().GetService<Screen>();
    return screen ? screen->width() : Screen::kDefaultWidth;
}

int Camera::pixelHeight() const {
    const Screen* screen = world().GetService<Screen>();
    return screen ? screen->height() : Screen::kDefaultHeight;
}

float Camera::aspect() const {
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

glm::mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    const glm::quat q = t.rotation();
    const glm::vec3 right = q * glm::vec3(1, 0, 0);
    const glm::vec3 up = q * glm::vec3(0, 1, 0);
    const glm::vec3 back = -(q * glm::vec3(0, 0, 1));
    const glm::vec3 eye = t.position();
    glm::mat4 m(1.0f);
    // glm is column-major: m[column][row].
    for (int c = 0; c < 3; ++c) {
        m[c][0] = right[c];
        m[c][1] = up[c];
        m[c][2] = back[c];
    }
    // These terms put the eye at the origin; a point 5 units along forward ends at z = -5, as GL
    // looks down -z.
    m[3][0] = -glm::dot(right, eye);
    m[3][1] = -glm::dot(up, eye);
    m[3][2] = -glm::dot(back, eye);
    return m;
}

glm::mat4 Camera::projectionMatrix() const {
    const float halfH = viewHalfHeight();
    const float halfW = halfH * aspect();
    // The frame's centre, not the screen's, lies on the axis.
    const glm::vec2 c = frameCentre();
    // A frame over the left half has c.x = -0.25, so the bounds run from -0.5 to 1.5 half widths
    // and the axis shows a quarter of the way across. The signs for c.y are reversed because it
    // counts downwards.
    return glm::ortho(-halfW * (1.0f + 2.0f * c.x), halfW * (1.0f - 2.0f * c.x),
                      -halfH * (1.0f - 2.0f * c.y) + shift_, halfH * (1.0f + 2.0f * c.y) + shift_,
                      near_, far_);
}

glm::vec2 Camera::frameCentre() const {
    return {frame_.x + frame_.width * 0.5f - 0.5f, frame_.y + frame_.height * 0.5f - 0.5f};
}

Camera::Projection Camera::projection() const {
    const Transform& t = transform();
    const glm::quat q = t.rotation();
    Projection p;
    p.eye = t.position();
    p.right = q * glm::vec3(1, 0, 0);
    p.up = q * glm::vec3(0, 1, 0);
    p.forward = q * glm::vec3(0, 0, 1);
    const Screen* screen = world().GetService<Screen>();
    p.width = static_cast<float>(screen ? screen->width() : Screen::kDefaultWidth);
    p.height = static_cast<float>(screen ? screen->height() : Screen::kDefaultHeight);
    p.halfHeight = viewHalfHeight();
    p.halfWidth = p.halfHeight * p.width / p.height;
    const glm::vec2 c = frameCentre();
    // Does in pixels what the uneven bounds do in projectionMatrix(): c.x = -0.25 on a 1920 pixel
    // wide screen moves the axis from 960 to 480.
    p.offset = {c.x * p.width, c.y * p.height};
    p.shift = shift_;
    return p;
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    return projection().WorldToScreenPoint(world);
}

Rect Camera::WorldToScreenRect(const Bounds& box) const {
    const Projection p = projection();
    const glm::vec3 lo = box.min();
    const glm::vec3 hi = box.max();
    glm::vec2 screenLo(std::numeric_limits<float>::max());
    glm::vec2 screenHi(std::numeric_limits<float>::lowest());
    // The bits of i pick the low or high side per axis: i = 5 is high x, low y, high z. Depth is
    // dropped, so a box behind the camera still gets a rectangle.
    for (int i = 0; i < 8; ++i) {
        const glm::vec2 at(p.WorldToScreenPoint(
            {(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z}));
        screenLo = glm::min(screenLo, at);
        screenHi = glm::max(screenHi, at);
    }
    return Rect::MinMax(screenLo, screenHi);
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    const Transform& t = transform();
    const glm::quat q = t.rotation();
    const float w = static_cast<float>(pixelWidth());
    const float h = static_cast<float>(pixelHeight());
    const float halfH = viewHalfHeight();
    const float halfW = halfH * w / h;
    const glm::vec2 c = frameCentre();
    // Inverts Projection::WorldToScreenPoint, so the frame's offset comes off before scaling and
    // the shift goes on after it.
    const float x = (screen.x / w - 0.5f - c.x) * 2.0f * halfW;
    const float y = (0.5f - screen.y / h + c.y) * 2.0f * halfH + shift_;
    return t.position() + q * glm::vec3(x, y, screen.z);
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
    return Ray{ScreenToWorldPoint({screen.x, screen.y, near_}),
               glm::normalize(transform().rotation() * glm::vec3(0, 0, 1))};
}

void Camera::SetViewScale(float viewScale, float minAspect) {
    viewScale_ = std::isfinite(viewScale) ? std::clamp(viewScale, 0.01f, 100.0f) : 1.0f;
    minAspect_ = std::isfinite(minAspect) && minAspect > 0.0f ? minAspect : 0.0f;
}

void Camera::SetViewMargin(float worldUnits) {
    viewMargin_ = std::isnan(worldUnits) ? 0.0f : std::clamp(worldUnits, 0.0f, 1000.0f);
}

void Camera::SetViewWidth(float scale, float margin) {
    widthScale_ = std::isnan(scale) ? 0.0f : std::clamp(scale, 0.0f, 100.0f);
    widthMargin_ = std::isnan(margin) ? 0.0f : std::clamp(margin, 0.0f, 1000.0f);
}

void Camera::SetViewShift(float worldUnits) {
    shift_ = std::isfinite(worldUnits) ? worldUnits : 0.0f;
}

void Camera::SetFrame(const Rect& f) {
    if (std::isnan(f.x) || std::isnan(f.y) || std::isnan(f.width) || std::isnan(f.height)) {
        frame_ = Rect{0.0f, 0.0f, 1.0f, 1.0f};
        return;
    }
    constexpr float kLeast = 0.05f;
    // The size is clamped first since it limits the corner: x 0.9 with width 0.5 becomes x 0.5.
    // The least side also keeps viewHalfHeight() from dividing by zero.
    const float w = std::clamp(f.width, kLeast, 1.0f);
    const float h = std::clamp(f.height, kLeast, 1.0f);
    frame_ = Rect{std::clamp(f.x, 0.0f, 1.0f - w), std::clamp(f.y, 0.0f, 1.0f - h), w, h};
}

float Camera::viewHalfHeight() const {
    // Across the frame first: the lens describes what it shows.
    float halfH = orthographicSize_ * viewScale_ + viewMargin_;
    const float a = (frame_.width * static_cast<float>(pixelWidth())) /
                    (frame_.height * static_cast<float>(pixelHeight()));
    // On a 1080 x 1920 screen with the default frame, a is 0.5625; with a minimum of 1, a half
    // height of 5 grows to about 8.89, which keeps the half width at 5.
    if (minAspect_ > 0.0f && a > 0.0f && a < minAspect_) halfH *= minAspect_ / a;
    if (widthScale_ > 0.0f && a > 0.0f) {
        halfH = std::max(halfH, (orthographicSize_ * widthScale_ + widthMargin_) / a);
    }
    // From the frame to the whole screen: a frame half the screen's height doubles the result.
    return halfH / frame_.height;
}

}  // namespace engine
