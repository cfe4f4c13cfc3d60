/*
 * Paints an icon as rows of RGBA bytes, top row first, from a short table of rounded boxes. Paint
 * turns each pixel's distance to a box into coverage and mixes the boxes back to front, then lays
 * a coin from IconAtlas over them. PaintMaskable centres a smaller Paint result on an opaque
 * square of the tile's colour. Both clamp the side to 8..1024, so the buffer's size follows the
 * clamped side, not the one asked for.
 */
#include "game/content/AppIcon.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "game/content/IconAtlas.h"

namespace game {

namespace {

using glm::vec2;

struct Rgb {
    float r, g, b;
};

// A box in icon space (0..1 both ways, y down) with rounded corners.
struct Panel {
    vec2 centre;
    vec2 half;
    // Corner radius; in kPanels it stays below the smaller side of half, or is 0 for square
    // corners.
    float round;
    Rgb color;

    // Signed distance to the rounded edge, negative inside: the box is shrunk by the radius,
    // measured, then grown back by the last subtraction. For the tile (half 0.47, round 0.12) the
    // centre gives -0.35 - 0.12 = -0.47, and the point (0.97, 0.97) gives about 0.17 - 0.12 =
    // 0.05, so the corner is cut off.
    [[nodiscard]] float distance(vec2 p) const {
        const vec2 d = glm::abs(p - centre) - half + vec2(round);
        return glm::length(glm::max(d, vec2(0.0f))) + std::min(std::max(d.x, d.y), 0.0f) - round;
    }
};

// Back to front: the tile, the floor, the desk and its legs, the screen.
constexpr std::array<Panel, 8> kPanels = {{
    {{0.5f, 0.5f}, {0.47f, 0.47f}, 0.12f, {0.19f, 0.42f, 0.58f}},
    {{0.5f, 0.86f}, {0.47f, 0.11f}, 0.06f, {0.15f, 0.33f, 0.46f}},
    {{0.5f, 0.7f}, {0.36f, 0.055f}, 0.02f, {0.72f, 0.5f, 0.3f}},
    {{0.22f, 0.84f}, {0.035f, 0.1f}, 0.0f, {0.5f, 0.33f, 0.19f}},
    {{0.78f, 0.84f}, {0.035f, 0.1f}, 0.0f, {0.5f, 0.33f, 0.19f}},
    {{0.44f, 0.5f}, {0.2f, 0.15f}, 0.03f, {0.13f, 0.14f, 0.18f}},
    {{0.44f, 0.49f}, {0.165f, 0.115f}, 0.01f, {0.55f, 0.85f, 0.95f}},
    {{0.44f, 0.63f}, {0.04f, 0.03f}, 0.0f, {0.13f, 0.14f, 0.18f}},
}};

}  // namespace

std::vector<std::uint8_t> AppIcon::Paint(int pixels) {
    const int n = std::clamp(pixels, 8, 1024);
    const std::size_t side = static_cast<std::size_t>(n);
    std::vector<std::uint8_t> rgba(side * side * 4, 0);
    const float pixel = 1.0f / static_cast<float>(n);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const vec2 p{(static_cast<float>(x) + 0.5f) * pixel,
                         (static_cast<float>(y) + 0.5f) * pixel};
            float r = 0, g = 0, b = 0, a = 0;
            for (const Panel& panel : kPanels) {
                // Gives an edge one pixel wide: a pixel centre on the edge is covered 0.5, half a
                // pixel inside 1, half a pixel outside 0.
                const float cover = std::clamp(0.5f - panel.distance(p) / pixel, 0.0f, 1.0f);
                if (cover <= 0.0f) continue;
                // Everything after the tile lies on it, so "over" is a plain mix.
                r = r + (panel.color.r - r) * cover;
                g = g + (panel.color.g - g) * cover;
                b = b + (panel.color.b - b) * cover;
                a = std::max(a, cover);
            }
            const std::size_t at =
                (static_cast<std::size_t>(y) * side + static_cast<std::size_t>(x)) * 4;
            rgba[at] = static_cast<std::uint8_t>(std::clamp(r, 0.0f, 1.0f) * 255.0f + 0.5f);
            rgba[at + 1] = static_cast<std::uint8_t>(std::clamp(g, 0.0f, 1.0f) * 255.0f + 0.5f);
            rgba[at + 2] = static_cast<std::uint8_t>(std::clamp(b, 0.0f, 1.0f) * 255.0f + 0.5f);
            rgba[at + 3] = static_cast<std::uint8_t>(std::clamp(a, 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    }

    // The coin the desk earns, over the screen's top right corner.
    const int coinSide = std::max(4, n * 2 / 5);
    // For n = 100 the coin is 40 wide at column 52, row 8; for n = 8 it is 4 wide at column 4, row
    // 0, just inside the buffer.
    const int left = n - coinSide - n / 12;
    const int top = n / 12;
    const std::vector<std::uint8_t> coin = IconAtlas::Paint(IconAtlas::Icon::Coin, coinSide);
    for (int y = 0; y < coinSide; ++y) {
        for (int x = 0; x < coinSide; ++x) {
            const std::size_t from =
                (static_cast<std::size_t>(y) * static_cast<std::size_t>(coinSide) +
                 static_cast<std::size_t>(x)) *
                4;
            const std::size_t to =
                (static_cast<std::size_t>(top + y) * side + static_cast<std::size_t>(left + x)) * 4;
            const float cover = static_cast<float>(coin[from + 3]) / 255.0f;
            for (int k = 0; k < 3; ++k) {
                const float dst = rgba[to + static_cast<std::size_t>(k)];
                const float src = coin[from + static_cast<std::size_t>(k)];
                // Unlike the blend in PaintMaskable, this one weights the source by its cover
                // here.
                rgba[to + static_cast<std::size_t>(k)] =
                    static_cast<std::uint8_t>(dst + (src - dst) * cover + 0.5f);
            }
            rgba[to + 3] = std::max(rgba[to + 3], coin[from + 3]);
        }
    }
    return rgba;
}

std::vector<std::uint8_t> AppIcon::PaintMaskable(int pixels) {
    const int n = std::clamp(pixels, 8, 1024);
    const std::size_t side = static_cast<std::size_t>(n);
    // The tile must stay first in kPanels, since the background has to match it for the rim to
    // vanish.
    const Rgb tile = kPanels[0].color;
    std::vector<std::uint8_t> rgba(side * side * 4);
    for (std::size_t i = 0; i < side * side; ++i) {
        rgba[i * 4] = static_cast<std::uint8_t>(tile.r * 255.0f + 0.5f);
        rgba[i * 4 + 1] = static_cast<std::uint8_t>(tile.g * 255.0f + 0.5f);
        rgba[i * 4 + 2] = static_cast<std::uint8_t>(tile.b * 255.0f + 0.5f);
        rgba[i * 4 + 3] = 255;
    }
    // At 60 % even the floor's corners stay inside the 80 % circle.
    const int inner = std::max(8, n * 60 / 100);
    const int offset = (n - inner) / 2;
    const std::vector<std::uint8_t> icon = Paint(inner);
    for (int y = 0; y < inner; ++y) {
        for (int x = 0; x < inner; ++x) {
            const std::size_t from =
                (static_cast<std::size_t>(y) * static_cast<std::size_t>(inner) +
                 static_cast<std::size_t>(x)) *
                4;
            const std::size_t to = (static_cast<std::size_t>(offset + y) * side +
                                    static_cast<std::size_t>(offset + x)) *
                                   4;
            // The tile's rim is painted from black, so its colour counts as
            // already weighted by its cover.
            const float cover = static_cast<float>(icon[from + 3]) / 255.0f;
            for (std::size_t k = 0; k < 3; ++k) {
                const float dst = rgba[to + k];
                const float src = icon[from + k];
                // A tile rim pixel half covered holds red 24 and alpha 128; over the background's
                // 48 it gives 24 + 48 * 0.498, which rounds to 48, so no dark outline shows. Alpha
                // is left at 255.
                rgba[to + k] = static_cast<std::uint8_t>(
                    std::clamp(src + dst * (1.0f - cover) + 0.5f, 0.0f, 255.0f));
            }
        }
    }
    return rgba;
}

}  // namespace game
