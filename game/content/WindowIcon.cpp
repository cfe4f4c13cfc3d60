/*
 * Paints a square RGBA icon from formulas alone, with no image data. Paint walks the pixels from
 * the top row down, takes sixteen sample points in each and asks At for the colour there. At tests
 * the shapes from front to back against fixed coordinates, so the same picture comes out at every
 * size. The samples are then averaged into coverage and colour and stored as bytes; nothing is
 * kept between calls.
 */
#include "game/content/WindowIcon.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace game {
namespace {

struct Rgba {
    float r, g, b, a;
};

constexpr Rgba kBlue{0.16f, 0.24f, 0.36f, 1.0f};
constexpr Rgba kEdge{0.1f, 0.15f, 0.24f, 1.0f};
constexpr Rgba kWood{0.55f, 0.36f, 0.2f, 1.0f};
constexpr Rgba kWoodDark{0.38f, 0.24f, 0.13f, 1.0f};
constexpr Rgba kFrame{0.12f, 0.13f, 0.16f, 1.0f};
constexpr Rgba kScreen{0.55f, 0.85f, 1.0f, 1.0f};
constexpr Rgba kGold{1.0f, 0.78f, 0.2f, 1.0f};
constexpr Rgba kGoldDark{0.8f, 0.55f, 0.1f, 1.0f};

bool InBox(float x, float y, float x0, float y0, float x1, float y1) {
    return x >= x0 && x <= x1 && y >= y0 && y <= y1;
}

// Icon space: -1..1 both ways, y up. The topmost shape at a point wins.
Rgba At(float x, float y) {
    // Distance to a square of half-width 0.72, zero inside it, which rounds the tile's corners:
    // the tile reaches 0.72 + 0.26 = 0.98 along each axis. At (0.9, 0.9) both parts are 0.18 and
    // the distance is about 0.255, still on the tile; at (0.95, 0.95) it is about 0.325, so
    // transparent.
    const float dx = std::max(std::abs(x) - 0.72f, 0.0f);
    const float dy = std::max(std::abs(y) - 0.72f, 0.0f);
    const float corner = std::sqrt(dx * dx + dy * dy);
    if (corner > 0.26f) return {0, 0, 0, 0};
    const float coin = std::hypot(x - 0.5f, y - 0.52f);
    if (coin < 0.2f) {
        // A dollar's bar across the coin's middle.
        if (InBox(x, y, 0.47f, 0.38f, 0.53f, 0.66f)) return kGoldDark;
        return coin < 0.16f ? kGold : kGoldDark;
    }
    if (InBox(x, y, -0.5f, 0.0f, 0.3f, 0.58f)) {
        return InBox(x, y, -0.43f, 0.07f, 0.23f, 0.51f) ? kScreen : kFrame;
    }
    if (InBox(x, y, -0.14f, -0.14f, -0.06f, 0.0f)) return kFrame;  // the stand
    if (InBox(x, y, -0.78f, -0.3f, 0.78f, -0.14f)) return kWood;   // the top
    if (InBox(x, y, -0.7f, -0.8f, -0.54f, -0.3f) || InBox(x, y, 0.54f, -0.8f, 0.7f, -0.3f)) {
        return kWoodDark;  // the legs
    }
    return corner > 0.2f ? kEdge : kBlue;
}

}  // namespace

std::vector<std::uint8_t> WindowIcon::Paint(int size) {
    size = std::clamp(size, 16, 512);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) *
                                   4);
    constexpr int kSamples = 4;  // per side, for smooth edges
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            std::array<float, 4> sum{};
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const float x = ((px + (sx + 0.5f) / kSamples) / size) * 2.0f - 1.0f;
                    // Row 0 is the top of the picture while y points up, hence the flip.
                    const float y = 1.0f - ((py + (sy + 0.5f) / kSamples) / size) * 2.0f;
                    const Rgba c = At(x, y);
                    sum[0] += c.r * c.a;
                    sum[1] += c.g * c.a;
                    sum[2] += c.b * c.a;
                    sum[3] += c.a;
                }
            }
            // With 4 of the 16 samples on the tile, alpha is 0.25 and is stored as 64, while the
            // colour sums are divided by 4 rather than 16 and keep their full strength.
            const float a = sum[3] / (kSamples * kSamples);
            const std::size_t at =
                (static_cast<std::size_t>(py) * static_cast<std::size_t>(size) + px) * 4;
            for (int k = 0; k < 3; ++k) {
                // Colours unpremultiplied, so soft edges keep their hue.
                const float v = sum[3] > 0.0f ? sum[static_cast<std::size_t>(k)] / sum[3] : 0.0f;
                rgba[at + static_cast<std::size_t>(k)] =
                    static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
            }
            rgba[at + 3] = static_cast<std::uint8_t>(std::clamp(a, 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    }
    return rgba;
}

}  // namespace game
