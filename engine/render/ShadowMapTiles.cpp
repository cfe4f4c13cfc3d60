/*
 * Records which tiles of a square shadow map were covered and hands them back as merged
 * rectangles. Reset must size the grid first: until then Mark does nothing. Mark sets tile flags,
 * Rects reads them and leaves them set, and Clear wipes them while keeping the size. any_ spares
 * Clear and Rects the grid when nothing is marked.
 */
#include "engine/render/ShadowMapTiles.h"

#include <algorithm>
#include <cmath>

namespace engine {

void ShadowMapTiles::Reset(int side) {
    side_ = std::max(side, 1);
    // Rounded up, so a side of 100 gets 4 tiles; the last one reaches past the map and Rects trims
    // it.
    tiles_ = (side_ + kTile - 1) / kTile;
    marked_.assign(static_cast<std::size_t>(tiles_) * static_cast<std::size_t>(tiles_), 0);
    rects_.clear();
    any_ = false;
}

void ShadowMapTiles::Clear() {
    if (any_) std::fill(marked_.begin(), marked_.end(), std::uint8_t{0});
    any_ = false;
}

void ShadowMapTiles::Mark(const glm::mat4& m) {
    if (tiles_ == 0) return;
    // The unit box's centre and half size in the light's clip space (x, y);
    // an orthographic light keeps w at 1.
    const float cx = m[3].x;
    const float cy = m[3].y;
    const float hx = 0.5f * (std::abs(m[0].x) + std::abs(m[1].x) + std::abs(m[2].x));
    const float hy = 0.5f * (std::abs(m[0].y) + std::abs(m[1].y) + std::abs(m[2].y));
    // Converting a NaN or infinite value to an int below would be undefined.
    if (!std::isfinite(cx + cy + hx + hy)) return;
    const auto side = static_cast<float>(side_);
    auto texel = [side](float clip) { return (clip * 0.5f + 0.5f) * side; };
    // With a side of 1024, a box from -0.1 to 0.1 covers texels 459.8 to 564.2 with its margin,
    // which is tiles 14 to 17.
    const float x0 = texel(cx - hx) - 1.0f;
    const float x1 = texel(cx + hx) + 1.0f;
    const float y0 = texel(cy - hy) - 1.0f;
    const float y1 = texel(cy + hy) + 1.0f;
    if (x1 < 0.0f || y1 < 0.0f || x0 >= side || y0 >= side) return;
    auto tile = [this](float t) {
        // A box partly off the map marks the edge tiles it still reaches.
        return std::clamp(static_cast<int>(std::floor(t / static_cast<float>(kTile))), 0,
                          tiles_ - 1);
    };
    const int tx0 = tile(x0);
    const int tx1 = tile(x1);
    const int ty0 = tile(y0);
    const int ty1 = tile(y1);
    for (int ty = ty0; ty <= ty1; ++ty) {
        std::uint8_t* row = marked_.data() + static_cast<std::size_t>(ty) * tiles_;
        std::fill(row + tx0, row + tx1 + 1, std::uint8_t{1});
    }
    any_ = true;
}

const std::vector<ShadowMapTiles::Rect>& ShadowMapTiles::Rects() {
    rects_.clear();
    if (!any_) return rects_;
    std::size_t rowStart = 0;  // the rects of the row below begin here
    for (int ty = 0; ty < tiles_; ++ty) {
        // Each row looks for matches only among the rectangles added by the row before it.
        const std::size_t below = rowStart;
        const std::size_t belowEnd = rects_.size();
        rowStart = rects_.size();
        const std::uint8_t* row = marked_.data() + static_cast<std::size_t>(ty) * tiles_;
        for (int tx = 0; tx < tiles_;) {
            if (!row[tx]) {
                ++tx;
                continue;
            }
            int end = tx;
            while (end < tiles_ && row[end]) ++end;
            const int x = tx * kTile;
            const int width = std::min(end * kTile, side_) - x;
            const int y = ty * kTile;
            const int height = std::min(y + kTile, side_) - y;
            // The same run in the row below grows upwards instead.
            bool grown = false;
            for (std::size_t i = below; i < belowEnd; ++i) {
                Rect& r = rects_[i];
                if (r.x == x && r.width == width && r.y + r.height == y) {
                    r.height += height;
                    // It now ends in this row: the next row looks for it here.
                    rects_.push_back(r);
                    // Indexed afresh because the push may have moved the storage and left r
                    // dangling. Width 0 marks the old entry for removal at the end; erasing it now
                    // would shift the indices in use.
                    rects_[i].width = 0;
                    grown = true;
                    break;
                }
            }
            if (!grown) rects_.push_back({x, y, width, height});
            tx = end;
        }
    }
    std::erase_if(rects_, [](const Rect& r) { return r.width == 0; });
    return rects_;
}

}  // namespace engine
