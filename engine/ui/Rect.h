#pragma once

#include <glm/vec2.hpp>

namespace engine {

// An axis-aligned rectangle: its minimum corner and its size. Units are those
// of the space it lives in (canvas units, pixels, texture pixels).
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    [[nodiscard]] float xMin() const { return x; }
    [[nodiscard]] float yMin() const { return y; }
    [[nodiscard]] float xMax() const { return x + width; }
    [[nodiscard]] float yMax() const { return y + height; }
    [[nodiscard]] glm::vec2 min() const { return {x, y}; }
    [[nodiscard]] glm::vec2 max() const { return {x + width, y + height}; }
    [[nodiscard]] glm::vec2 size() const { return {width, height}; }
    [[nodiscard]] glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }

    // Minimum edges inside, maximum edges outside, so that two rectangles
    // sharing an edge never both contain a point on it. A rectangle with a
    // zero or negative side contains nothing.
    [[nodiscard]] bool Contains(const glm::vec2& p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }

    static Rect MinMax(const glm::vec2& lo, const glm::vec2& hi) {
        return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }

    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace engine
