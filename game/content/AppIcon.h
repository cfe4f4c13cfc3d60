#pragma once

#include <cstdint>
#include <vector>

namespace game {

// The game's own icon, for the desktop's menu and the window: a desk with
// its screen on a rounded tile, and a coin over it. Painted in code at any
// size, so the small sizes are drawn for their size rather than shrunk.
class AppIcon {
public:
    // The sizes a desktop's icon theme expects, in pixels.
    static constexpr int kThemeSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

    AppIcon() = delete;

    // RGBA bytes, straight alpha, top row first; pixels: 8..1024, clamped.
    [[nodiscard]] static std::vector<std::uint8_t> Paint(int pixels);

    // The same icon for a launcher that cuts its own shape (a circle, a
    // squircle): the whole square opaque in the tile's colour, the picture
    // within the middle circle of 80 % that every such shape keeps.
    [[nodiscard]] static std::vector<std::uint8_t> PaintMaskable(int pixels);
};

}  // namespace game
