/*
 * Draws the game's icons from signed distance shapes instead of image files. layers() turns an
 * icon into an ordered list of coloured shapes, and paint() samples them at each pixel and blends
 * them into one square cell of an RGBA buffer. Install() fills a grid of such cells and hands it
 * to the texture library, while Paint() runs the same two steps for a single icon at a chosen
 * size. Sprite() returns rectangles into that grid, so it and Install() have to agree on the cell
 * order, which is the order of the Icon enum.
 */
#include "game/content/IconAtlas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "engine/core/Color.h"
#include "engine/render/TextureLibrary.h"
#include "engine/scene/World.h"
#include "engine/ui/Sprite.h"

namespace game {

namespace {

using engine::Color;
using glm::vec2;

constexpr int kColumns = 4;
// Rounded up, so a part-filled last row still gets its space: 15 icons in 4 columns give (15 + 3)
// / 4 = 4 rows, with one cell left over. A new enum entry needs kIconCount raised too, since the
// painting loop, the sprite array and this row count all go by it.
constexpr int kRows = (IconAtlas::kIconCount + kColumns - 1) / kColumns;
constexpr float kPi = 3.14159265f;

// Icon space: -1..1 both ways, y up. A shape is a signed distance (negative
// inside); the painter covers pixels by it with a one-pixel soft edge.
using Distance = std::function<float(vec2)>;

Distance circle(vec2 c, float r) {
    return [=](vec2 p) { return glm::length(p - c) - r; };
}

// An approximate distance: exact on the outline, but scaled by the smaller radius, so it comes out
// too short along the longer axis. With radii 0.8 and 0.3, a point 0.08 past the long tip reads as
// 0.03, which makes the soft edge wider there.
Distance ellipse(vec2 c, vec2 r) {
    return [=](vec2 p) {
        const vec2 q = (p - c) / r;
        return (glm::length(q) - 1.0f) * std::min(r.x, r.y);
    };
}

// A line with round ends: h is how far along a to b the nearest point lies, held to 0..1 so that
// points past an end measure to that end. The two ends must differ, or the division is 0 / 0.
Distance segment(vec2 a, vec2 b, float halfWidth) {
    return [=](vec2 p) {
        const vec2 pa = p - a;
        const vec2 ba = b - a;
        const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
        return glm::length(pa - ba * h) - halfWidth;
    };
}

// `half` is the full half size including the rounded corners, because the core is first shrunk by
// `round` and then grown back by it. The first term measures points outside the core, the min/max
// term those inside it.
Distance box(vec2 c, vec2 half, float round = 0.0f) {
    return [=](vec2 p) {
        const vec2 d = glm::abs(p - c) - half + vec2(round);
        return glm::length(glm::max(d, vec2(0.0f))) + std::min(std::max(d.x, d.y), 0.0f) - round;
    };
}

// A ring's part between two angles (degrees, counter-clockwise from +x).
Distance arc(vec2 c, float r, float halfWidth, float fromDeg, float toDeg) {
    const float a0 = fromDeg * kPi / 180.0f;
    const float a1 = toDeg * kPi / 180.0f;
    // atan2 gives -180 to 180 degrees, so turns are added until the angle reaches the start. For
    // an arc from 200 to 450 degrees, a point at 45 becomes 405 and counts as on the arc. Turns
    // are never taken away, so fromDeg must not be below -180.
    return [=](vec2 p) {
        const vec2 d = p - c;
        float a = std::atan2(d.y, d.x);
        while (a < a0) a += 2.0f * kPi;
        if (a <= a1) return std::abs(glm::length(d) - r) - halfWidth;
        // Outside the sweep the nearer end point counts, which gives the arc round ends.
        const vec2 e0 = c + r * vec2(std::cos(a0), std::sin(a0));
        const vec2 e1 = c + r * vec2(std::cos(a1), std::sin(a1));
        return std::min(glm::length(p - e0), glm::length(p - e1)) - halfWidth;
    };
}

Distance triangle(vec2 a, vec2 b, vec2 c) {
    return [=](vec2 p) {
        // Gives the squared distance to one edge and the side of it the point lies on, as the sign
        // of a cross product. Squares are enough for the comparison, so one square root at the end
        // does for all three edges.
        auto edge = [&](vec2 u, vec2 v) {
            const vec2 e = v - u;
            const vec2 w = p - u;
            const vec2 q = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
            return std::pair<float, float>{glm::dot(q, q), e.x * w.y - e.y * w.x};
        };
        const auto [d0, s0] = edge(a, b);
        const auto [d1, s1] = edge(b, c);
        const auto [d2, s2] = edge(c, a);
        const float d = std::sqrt(std::min({d0, d1, d2}));
        // Accepting all signs positive or all negative lets the corners be listed in either
        // direction.
        const bool inside = (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
        return inside ? -d : d;
    };
}

// Shapes are painted in list order, later ones on top. The colour's alpha is only compared with
// zero: anything above it paints as opaque, and zero or less erases.
struct Layer {
    Distance shape;
    Color color;
};

constexpr Color kInk{0.13f, 0.14f, 0.18f, 1.0f};
constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kGold{0.98f, 0.78f, 0.2f, 1.0f};
constexpr Color kGoldDark{0.78f, 0.55f, 0.1f, 1.0f};
constexpr Color kRed{0.88f, 0.2f, 0.16f, 1.0f};
constexpr Color kDarkRed{0.45f, 0.06f, 0.05f, 1.0f};
constexpr Color kFumingRed{0.66f, 0.08f, 0.1f, 1.0f};
constexpr Color kSky{0.45f, 0.75f, 0.95f, 1.0f};
constexpr Color kSand{0.96f, 0.85f, 0.55f, 1.0f};
constexpr Color kLeaf{0.2f, 0.62f, 0.3f, 1.0f};
constexpr Color kTrunk{0.55f, 0.36f, 0.2f, 1.0f};
constexpr Color kNight{0.28f, 0.34f, 0.6f, 1.0f};
constexpr Color kSun{1.0f, 0.82f, 0.2f, 1.0f};
constexpr Color kFace{1.0f, 0.84f, 0.25f, 1.0f};
constexpr Color kBlue{0.25f, 0.5f, 0.85f, 1.0f};

// The faces get their mood from the arc's half of the circle: 35 to 145 degrees is the top of a
// ring and reads as a frown, 200 to 340 is the bottom and reads as a smile.
std::vector<Layer> layers(IconAtlas::Icon icon) {
    using I = IconAtlas::Icon;
    switch (icon) {
        case I::Coin:
            // A gold coin with a dollar sign.
            return {{circle({0, 0}, 0.92f), kGoldDark},
                    {circle({0, 0}, 0.78f), kGold},
                    {segment({0, -0.62f}, {0, 0.62f}, 0.07f), kGoldDark},
                    {arc({0, 0.2f}, 0.22f, 0.09f, 20.0f, 270.0f), kGoldDark},
                    {arc({0, -0.2f}, 0.22f, 0.09f, 200.0f, 450.0f), kGoldDark}};
        case I::Holidays:
            // A palm on an island under the sun.
            return {{circle({0, 0}, 0.95f), kSky},
                    {circle({0.42f, 0.42f}, 0.22f), kSun},
                    {ellipse({0, -0.78f}, {0.8f, 0.3f}), kSand},
                    {arc({0.55f, -0.65f}, 0.75f, 0.08f, 95.0f, 165.0f), kTrunk},
                    {ellipse({-0.35f, 0.2f}, {0.45f, 0.12f}), kLeaf},
                    {ellipse({0.05f, 0.18f}, {0.4f, 0.11f}), kLeaf},
                    {segment({-0.2f, 0.15f}, {-0.55f, -0.15f}, 0.09f), kLeaf},
                    {segment({-0.2f, 0.15f}, {0.15f, -0.1f}, 0.09f), kLeaf}};
        case I::Sleep:
            // Z z z, off to sleep.
            return {{circle({0, 0}, 0.95f), kNight},
                    {segment({-0.6f, 0.1f}, {-0.1f, 0.1f}, 0.08f), kWhite},
                    {segment({-0.1f, 0.1f}, {-0.6f, -0.45f}, 0.08f), kWhite},
                    {segment({-0.6f, -0.45f}, {-0.1f, -0.45f}, 0.08f), kWhite},
                    {segment({0.05f, 0.55f}, {0.4f, 0.55f}, 0.06f), kWhite},
                    {segment({0.4f, 0.55f}, {0.05f, 0.15f}, 0.06f), kWhite},
                    {segment({0.05f, 0.15f}, {0.4f, 0.15f}, 0.06f), kWhite},
                    {segment({0.45f, -0.1f}, {0.65f, -0.1f}, 0.045f), kWhite},
                    {segment({0.65f, -0.1f}, {0.45f, -0.35f}, 0.045f), kWhite},
                    {segment({0.45f, -0.35f}, {0.65f, -0.35f}, 0.045f), kWhite}};
        case I::Angry:
            return {{circle({0, 0}, 0.95f), kDarkRed},
                    {circle({0, 0}, 0.86f), kRed},
                    {segment({-0.55f, 0.5f}, {-0.12f, 0.28f}, 0.08f), kInk},
                    {segment({0.55f, 0.5f}, {0.12f, 0.28f}, 0.08f), kInk},
                    {circle({-0.3f, 0.08f}, 0.11f), kInk},
                    {circle({0.3f, 0.08f}, 0.11f), kInk},
                    {arc({0, -0.62f}, 0.36f, 0.08f, 35.0f, 145.0f), kInk}};
        case I::Happy:
            return {{circle({0, 0}, 0.95f), kGoldDark},
                    {circle({0, 0}, 0.86f), kFace},
                    {ellipse({-0.3f, 0.22f}, {0.1f, 0.16f}), kInk},
                    {ellipse({0.3f, 0.22f}, {0.1f, 0.16f}), kInk},
                    {arc({0, 0.0f}, 0.5f, 0.09f, 200.0f, 340.0f), kInk}};
        case I::Fuming:
            return {{circle({0, 0}, 0.95f), kDarkRed},
                    {circle({0, 0}, 0.86f), kFumingRed},
                    {circle({-0.72f, 0.78f}, 0.16f), kWhite},
                    {circle({0.72f, 0.78f}, 0.16f), kWhite},
                    {segment({-0.6f, 0.55f}, {-0.1f, 0.25f}, 0.09f), kInk},
                    {segment({0.6f, 0.55f}, {0.1f, 0.25f}, 0.09f), kInk},
                    {circle({-0.3f, 0.05f}, 0.1f), kInk},
                    {circle({0.3f, 0.05f}, 0.1f), kInk},
                    {ellipse({0, -0.45f}, {0.32f, 0.2f}), kInk}};
        case I::Ring:
            return {{arc({0, 0}, 0.82f, 0.14f, 0.0f, 360.0f), kWhite}};
        case I::Dot:
            return {{circle({0, 0}, 0.9f), kWhite}};
        case I::Yes:
            return {{segment({-0.6f, 0.0f}, {-0.18f, -0.45f}, 0.17f), kWhite},
                    {segment({-0.18f, -0.45f}, {0.62f, 0.5f}, 0.17f), kWhite}};
        case I::No:
            return {{segment({-0.5f, -0.5f}, {0.5f, 0.5f}, 0.17f), kWhite},
                    {segment({-0.5f, 0.5f}, {0.5f, -0.5f}, 0.17f), kWhite}};
        case I::Music:
            // Two beamed notes.
            return {{ellipse({-0.42f, -0.5f}, {0.24f, 0.18f}), kWhite},
                    {ellipse({0.42f, -0.36f}, {0.24f, 0.18f}), kWhite},
                    {segment({-0.22f, -0.5f}, {-0.22f, 0.6f}, 0.07f), kWhite},
                    {segment({0.62f, -0.36f}, {0.62f, 0.74f}, 0.07f), kWhite},
                    {segment({-0.22f, 0.6f}, {0.62f, 0.74f}, 0.12f), kWhite}};
        case I::Effects:
            // A loudspeaker with its waves.
            return {{box({-0.5f, 0.0f}, {0.16f, 0.22f}), kWhite},
                    {triangle({-0.4f, 0.0f}, {0.1f, 0.6f}, {0.1f, -0.6f}), kWhite},
                    {arc({0.05f, 0}, 0.38f, 0.065f, -50.0f, 50.0f), kWhite},
                    {arc({0.05f, 0}, 0.66f, 0.065f, -50.0f, 50.0f), kWhite}};
        case I::Muted:
            // The slash drawn over a sound icon when it is off.
            return {{segment({-0.75f, 0.75f}, {0.75f, -0.75f}, 0.16f), kDarkRed},
                    {segment({-0.75f, 0.75f}, {0.75f, -0.75f}, 0.1f), kRed}};
        // Eight spokes, 45 degrees apart, start at the centre and reach 0.78 + 0.14 = 0.92 with
        // their round ends. The 0.58 disc covers their inner parts, leaving only the teeth
        // showing.
        case I::Gear: {
            std::vector<Layer> out;
            for (int i = 0; i < 8; ++i) {
                const float a = static_cast<float>(i) * kPi / 4.0f;
                out.push_back(
                    {segment({0, 0}, {0.78f * std::cos(a), 0.78f * std::sin(a)}, 0.14f), kWhite});
            }
            out.push_back({circle({0, 0}, 0.58f), kWhite});
            // Has to come last: the clear colour cuts the hole through everything painted before
            // it, spokes included.
            out.push_back({circle({0, 0}, 0.24f), Color{0, 0, 0, 0}});
            return out;
        }
        case I::Calendar:
            return {{box({0, -0.1f}, {0.8f, 0.75f}, 0.12f), kWhite},
                    {box({0, 0.5f}, {0.8f, 0.16f}, 0.05f), kRed},
                    {segment({-0.4f, 0.6f}, {-0.4f, 0.85f}, 0.07f), kInk},
                    {segment({0.4f, 0.6f}, {0.4f, 0.85f}, 0.07f), kInk},
                    {box({-0.35f, -0.05f}, {0.14f, 0.12f}), kBlue},
                    {box({0.05f, -0.05f}, {0.14f, 0.12f}), kBlue},
                    {box({0.45f, -0.05f}, {0.14f, 0.12f}), kBlue},
                    {box({-0.35f, -0.45f}, {0.14f, 0.12f}), kBlue},
                    {box({0.05f, -0.45f}, {0.14f, 0.12f}), kBlue}};
    }
    // A value outside the enum has no layers and so paints a fully transparent icon.
    return {};
}

// Straight (not premultiplied) alpha over what is painted so far; a fully
// transparent layer cuts a hole.
void paint(std::vector<std::uint8_t>& rgba, int width, int column, int row, int n,
           const std::vector<Layer>& icon) {
    // The size of one pixel in icon space, which spans 2 units: about 0.021 at 96 pixels.
    const float pixel = 2.0f / static_cast<float>(n);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // Samples at pixel centres. Row 0 lands near y = +1, turning the y-up icon space into
            // top-row-first bytes.
            const vec2 p{(static_cast<float>(x) + 0.5f) * pixel - 1.0f,
                         1.0f - (static_cast<float>(y) + 0.5f) * pixel};
            float r = 0, g = 0, b = 0, a = 0;
            for (const Layer& layer : icon) {
                // The edge ramp is one pixel wide: a centre right on the outline gets 0.5, half a
                // pixel inside gets 1 and half a pixel outside gets 0.
                const float cover = std::clamp(0.5f - layer.shape(p) / pixel, 0.0f, 1.0f);
                if (cover <= 0.0f) continue;
                if (layer.color.a <= 0.0f) {
                    // Only alpha drops, the colour stays, so the hole's soft rim keeps the colour
                    // of the shape around it.
                    a *= 1.0f - cover;
                    continue;
                }
                // The result is divided by the new alpha to keep it unpremultiplied. White at
                // cover 0.5 over nothing gives na = 0.5 and (1 * 0.5 + 0) / 0.5 = 1, so the edge
                // is half-clear white and not grey.
                const float na = cover + a * (1.0f - cover);
                auto over = [&](float dst, float src) {
                    return na > 0.0f ? (src * cover + dst * a * (1.0f - cover)) / na : 0.0f;
                };
                r = over(r, layer.color.r);
                g = over(g, layer.color.g);
                b = over(b, layer.color.b);
                a = na;
            }
            // The byte offset of the pixel in the whole buffer. Icon 14 sits in column 2, row 3,
            // so at 96 pixels a cell its first pixel is x 192, y 288 in the 384-wide atlas, at
            // byte 443136.
            const std::size_t at =
                (static_cast<std::size_t>(row * n + y) * static_cast<std::size_t>(width) +
                 static_cast<std::size_t>(column * n + x)) *
                4;
            const float channels[] = {r, g, b, a};
            for (int k = 0; k < 4; ++k) {
                rgba[at + static_cast<std::size_t>(k)] =
                    static_cast<std::uint8_t>(std::clamp(channels[k], 0.0f, 1.0f) * 255.0f + 0.5f);
            }
        }
    }
}

}  // namespace

void IconAtlas::Install(engine::World& world) {
    auto* library = world.GetService<engine::TextureLibrary>();
    // Returning when the id is already there lets every build of the menu scene call this without
    // painting again.
    if (!library || library->IndexOf(kTextureId) >= 0) return;
    const int width = kColumns * kIconPixels;
    const int height = kRows * kIconPixels;
    // Starts all zero, so the unused last cell stays transparent.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width * height) * 4, 0);
    for (int i = 0; i < kIconCount; ++i) {
        paint(rgba, width, i % kColumns, i / kColumns, kIconPixels, layers(static_cast<Icon>(i)));
    }
    library->Set(kTextureId, width, height, std::move(rgba));
}

// Treats the buffer as an atlas of one cell: the width is the cell size, and column and row are 0.
// The sizes are widened before multiplying, as the largest picture takes 64 MiB.
std::vector<std::uint8_t> IconAtlas::Paint(Icon icon, int pixels) {
    const int n = std::clamp(pixels, 1, 4096);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(n) * static_cast<std::size_t>(n) * 4,
                                   0);
    paint(rgba, n, 0, 0, n, layers(icon));
    return rgba;
}

std::shared_ptr<const engine::Sprite> IconAtlas::Sprite(Icon icon) {
    // Built on the first call and shared by all later ones, so asking for the same icon again
    // gives the same sprite object.
    static const auto sprites = [] {
        std::array<std::shared_ptr<const engine::Sprite>, kIconCount> out;
        for (int i = 0; i < kIconCount; ++i) {
            // The same column and row sums as in Install(); changing one without the other would
            // show the wrong picture.
            const float x = static_cast<float>((i % kColumns) * kIconPixels);
            const float y = static_cast<float>((i / kColumns) * kIconPixels);
            out[static_cast<std::size_t>(i)] =
                engine::Sprite::Create("icon" + std::to_string(i), kTextureId,
                                       engine::Rect{x, y, static_cast<float>(kIconPixels),
                                                    static_cast<float>(kIconPixels)});
        }
        return out;
    }();
    // The index is not checked, so `icon` has to be one of the enum's values.
    return sprites[static_cast<std::size_t>(icon)];
}

}  // namespace game
