#pragma once

#include <algorithm>
#include <cmath>

#include <glm/vec2.hpp>

namespace engine {

// The drawable area's size in pixels, a world service the front end updates
// on resize. Cameras and screen-space canvases read it, so the layout, the
// projection and the pointer always agree on the same screen.
//
// Screen coordinates throughout the runtime are pixels with the origin at the
// top-left corner, x to the right and y down.
class Screen {
public:
    static constexpr int kDefaultWidth = 1920;
    static constexpr int kDefaultHeight = 1080;
    static constexpr int kMaxSide = 16384;

    Screen() = default;
    // width, height: pixels, clamped to 1..kMaxSide.
    Screen(int width, int height) { SetSize(width, height); }

    void SetSize(int width, int height) {
        width_ = std::clamp(width, 1, kMaxSide);
        height_ = std::clamp(height, 1, kMaxSide);
    }

    // Pixels per point (a CSS pixel in a browser, a window point on the
    // desktop): 2 or 3 on a phone. 0.25..16, clamped; NaN reads as 1.
    void SetPixelRatio(float ratio) {
        pixelRatio_ = std::isnan(ratio) ? 1.0f : std::clamp(ratio, 0.25f, 16.0f);
    }
    [[nodiscard]] float pixelRatio() const { return pixelRatio_; }

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    [[nodiscard]] glm::vec2 size() const {
        return {static_cast<float>(width_), static_cast<float>(height_)};
    }

private:
    int width_ = kDefaultWidth;
    int height_ = kDefaultHeight;
    float pixelRatio_ = 1.0f;
};

}  // namespace engine
