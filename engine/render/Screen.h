#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/vec2.hpp>

#include "engine/ui/Rect.h"

namespace engine {

// The drawable area as one value the front end publishes and updates on
// resize and rotation: its size in pixels, its pixels per point, and the
// safe area (what a notch, rounded corners or a home bar leave usable).
// Cameras, screen-space canvases and the pointer all read it, so the layout,
// the projection and the pointer always agree on the same screen.
//
// Screen coordinates throughout the runtime are pixels with the origin at the
// top-left corner, x to the right and y down.
class Screen {
public:
    static constexpr int kDefaultWidth = 1920;
    static constexpr int kDefaultHeight = 1080;
    static constexpr int kMaxSide = 16384;

    // Points each edge loses to the device (a notch, a home bar); each >= 0.
    struct Insets {
        float top = 0.0f;
        float right = 0.0f;
        float bottom = 0.0f;
        float left = 0.0f;
        friend bool operator==(const Insets&, const Insets&) = default;
    };

    Screen() = default;
    // width, height: pixels, clamped to 1..kMaxSide.
    Screen(int width, int height) { SetSize(width, height); }

    void SetSize(int width, int height) {
        const int w = std::clamp(width, 1, kMaxSide);
        const int h = std::clamp(height, 1, kMaxSide);
        if (w == width_ && h == height_) return;
        width_ = w;
        height_ = h;
        ++version_;
    }

    // Pixels per point (a CSS pixel in a browser, a window point on the
    // desktop): 2 or 3 on a phone. 0.25..16, clamped; NaN reads as 1.
    void SetPixelRatio(float ratio) {
        change(pixelRatio_, std::isnan(ratio) ? 1.0f : std::clamp(ratio, 0.25f, 16.0f));
    }
    [[nodiscard]] float pixelRatio() const { return pixelRatio_; }

    // Points; each 0..kMaxSide, clamped, NaN reads as 0.
    void SetSafeInsets(const Insets& points) {
        auto clean = [](float v) {
            return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, static_cast<float>(kMaxSide));
        };
        change(insets_, Insets{clean(points.top), clean(points.right), clean(points.bottom),
                               clean(points.left)});
    }
    [[nodiscard]] const Insets& safeInsets() const { return insets_; }

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    [[nodiscard]] glm::vec2 size() const {
        return {static_cast<float>(width_), static_cast<float>(height_)};
    }
    // The size in points.
    [[nodiscard]] glm::vec2 pointSize() const { return size() / pixelRatio_; }
    [[nodiscard]] bool portrait() const { return height_ > width_; }

    // The safe area in pixels, top-left origin, y down; the whole screen
    // when there are no insets. Insets that would leave less than a quarter
    // of a side are scaled back to that, so a bad value never leaves the
    // layout without room.
    [[nodiscard]] Rect safeArea() const {
        const glm::vec2 s = size();
        float left = insets_.left * pixelRatio_;
        float right = insets_.right * pixelRatio_;
        float top = insets_.top * pixelRatio_;
        float bottom = insets_.bottom * pixelRatio_;
        fitInto(left, right, s.x);
        fitInto(top, bottom, s.y);
        return Rect{left, top, s.x - left - right, s.y - top - bottom};
    }

    // Grows by one at every change of any of the above, so a layout can tell
    // cheaply that it must be made again.
    [[nodiscard]] std::uint64_t version() const { return version_; }

private:
    template <class T>
    void change(T& field, const T& value) {
        if (field == value) return;
        field = value;
        ++version_;
    }
    // Two insets along one side keep at least a quarter of it between them.
    static void fitInto(float& a, float& b, float side) {
        const float most = side * 0.75f;
        if (a + b > most) {
            const float k = most / (a + b);
            a *= k;
            b *= k;
        }
    }

    int width_ = kDefaultWidth;
    int height_ = kDefaultHeight;
    float pixelRatio_ = 1.0f;
    Insets insets_;
    std::uint64_t version_ = 1;
};

}  // namespace engine
