#pragma once

#include <cstdint>
#include <vector>

namespace game {

// The game's window icon, painted in code: a desk with its screen on the
// game's blue, and a gold coin.
class WindowIcon {
public:
    WindowIcon() = delete;

    static constexpr int kSize = 64;

    // size x size RGBA pixels, top row first. size: 16..512.
    [[nodiscard]] static std::vector<std::uint8_t> Paint(int size = kSize);
};

}  // namespace game
