#include "game/content/WindowIcon.h"

#include <set>

#include <gtest/gtest.h>

namespace game {
namespace {

// A picture, not a blank: clear rounded corners, an opaque middle, and the
// desk, the screen and the coin in colours of their own.
TEST(WindowIcon, PaintsARoundedPictureOfItsOwnSize) {
    for (int size : {16, 64, 256}) {
        SCOPED_TRACE(size);
        const auto px = WindowIcon::Paint(size);
        ASSERT_EQ(px.size(), static_cast<std::size_t>(size * size * 4));
        auto alpha = [&](int x, int y) {
            return px[(static_cast<std::size_t>(y) * size + x) * 4 + 3];
        };
        EXPECT_LT(alpha(0, 0), 32);
        EXPECT_LT(alpha(size - 1, size - 1), 32);
        EXPECT_EQ(alpha(size / 2, size / 2), 255);
        std::set<int> colours;
        for (std::size_t i = 0; i < px.size(); i += 4) {
            if (px[i + 3] == 255) colours.insert(px[i] << 16 | px[i + 1] << 8 | px[i + 2]);
        }
        EXPECT_GE(colours.size(), 6u);
    }
}

}  // namespace
}  // namespace game
