/*
 * Shrinks an asked window size by one common factor to fit the usable area less the frame's
 * allowance; the minimum size wins over both.
 */
#include "engine/app/WindowFit.h"

#include <algorithm>
#include <cmath>

namespace engine {

WindowFit::Size WindowFit::Fit(int width, int height, int usableWidth, int usableHeight) {
    width = std::max(width, kMinWidth);
    height = std::max(height, kMinHeight);
    if (usableWidth <= 0 || usableHeight <= 0) return {width, height};
    const double roomW = std::max(usableWidth - kFrameWidth, kMinWidth);
    const double roomH = std::max(usableHeight - kFrameHeight, kMinHeight);
    // 1280x720 in a usable 656x800 has room for 640x752, so the scale is 0.5 and the result
    // 640x360.
    const double scale = std::min({1.0, roomW / width, roomH / height});
    const int w = static_cast<int>(std::floor(width * scale));
    const int h = static_cast<int>(std::floor(height * scale));
    return {std::max(w, kMinWidth), std::max(h, kMinHeight)};
}

}  // namespace engine
