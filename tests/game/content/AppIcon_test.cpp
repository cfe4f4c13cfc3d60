#include "game/content/AppIcon.h"

#include <cmath>
#include <cstddef>

#include <gtest/gtest.h>

namespace game {
namespace {

// A launcher may cut any shape within the middle 80 % circle: the picture
// must lie inside it, on an opaque square of one colour.
TEST(AppIcon, TheMaskableIconKeepsItsPictureInsideTheSafeCircle) {
    for (const int n : {48, 192, 512}) {
        const auto rgba = AppIcon::PaintMaskable(n);
        ASSERT_EQ(rgba.size(), static_cast<std::size_t>(n) * static_cast<std::size_t>(n) * 4);
        const auto at = [&](int x, int y) { return (static_cast<std::size_t>(y) * n + x) * 4; };
        const std::size_t corner = at(0, 0);
        int outsideDiffers = 0;
        int insideDiffers = 0;
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                const std::size_t p = at(x, y);
                ASSERT_EQ(rgba[p + 3], 255) << n << " px at " << x << "," << y;
                bool differs = false;
                for (std::size_t k = 0; k < 3; ++k) differs |= rgba[p + k] != rgba[corner + k];
                const double r = std::hypot(x + 0.5 - n / 2.0, y + 0.5 - n / 2.0);
                if (r > 0.4 * n && differs) ++outsideDiffers;
                if (r <= 0.4 * n && differs) ++insideDiffers;
            }
        }
        EXPECT_EQ(outsideDiffers, 0) << n << " px";
        EXPECT_GT(insideDiffers, n * n / 10) << n << " px: the picture is missing";
    }
}

}  // namespace
}  // namespace game
