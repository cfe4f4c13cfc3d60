#pragma once

#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>

namespace engine {

// Where in a shadow map the moving casters were drawn, as a grid of tiles:
// the next frame puts back only those parts from the kept map of the static
// casters, instead of the whole map. No GL; the renderer does the copying.
class ShadowMapTiles {
public:
    static constexpr int kTile = 32;  // texels a tile side

    struct Rect {
        int x = 0;  // texels from the map's left and bottom edges
        int y = 0;
        int width = 0;
        int height = 0;
    };

    // side: the map's texels a side, >= 1. Forgets every mark.
    void Reset(int side);
    // Marks the texels one of the renderer's built-in meshes (unit size,
    // centred on its origin) covers when drawn with `lightModel`, the light's
    // (orthographic) view-projection times the model matrix, and one texel
    // around them.
    void Mark(const glm::mat4& lightModel);
    void Clear();
    [[nodiscard]] bool empty() const { return !any_; }
    // The marked tiles as few rectangles within the map: runs of tiles along
    // a row, stacked where the rows above have the same run. Valid until the
    // next call that changes the marks.
    [[nodiscard]] const std::vector<Rect>& Rects();

private:
    int side_ = 0;
    int tiles_ = 0;  // a side
    std::vector<std::uint8_t> marked_;
    std::vector<Rect> rects_;
    bool any_ = false;
};

}  // namespace engine
