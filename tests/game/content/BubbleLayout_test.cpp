#include "game/content/BubbleLayout.h"

#include <vector>

#include <gtest/gtest.h>

namespace game {
namespace {

using engine::Rect;

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

std::vector<Rect> Placed(const std::vector<BubbleLayout::Item>& items,
                         const BubbleLayout::Result& r) {
    std::vector<Rect> out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Rect& f = items[i].footprint;
        const glm::vec2 at = items[i].origin + f.min() * r.zoom + r.offsets[i];
        out.push_back({at.x, at.y, f.width * r.zoom, f.height * r.zoom});
    }
    return out;
}

// Bubbles standing over one point, on a screen with a bar along its top:
// a few keep their size and part; many shrink together; far too many still
// stay on screen, as clear as they get, and say they do not fit.
TEST(BubbleLayout, CrowdsShrinkTogetherAndNeverLeaveTheScreen) {
    const Rect screen{0, 0, 1280, 720};
    const std::vector<Rect> hud{{0, 0, 1280, 100}};
    const Rect footprint{-120, -160, 240, 160};  // above the point
    struct Case {
        int count;
        bool shrinks;
        bool fits;
    };
    for (const Case c : {Case{1, false, true}, Case{6, false, true}, Case{30, true, true},
                         Case{400, true, false}}) {
        SCOPED_TRACE(c.count);
        std::vector<BubbleLayout::Item> items(static_cast<std::size_t>(c.count),
                                              BubbleLayout::Item{{640, 110}, footprint});
        const BubbleLayout::Result r = BubbleLayout::Solve(items, screen, hud);
        ASSERT_EQ(r.offsets.size(), items.size());
        EXPECT_EQ(r.zoom < 1.0f, c.shrinks);
        EXPECT_EQ(r.fits, c.fits);
        const std::vector<Rect> placed = Placed(items, r);
        for (std::size_t i = 0; i < placed.size(); ++i) {
            EXPECT_GE(placed[i].x, screen.x);
            EXPECT_GE(placed[i].y, screen.y);
            EXPECT_LE(placed[i].xMax(), screen.xMax() + 0.01f);
            EXPECT_LE(placed[i].yMax(), screen.yMax() + 0.01f);
            if (!c.fits) continue;
            EXPECT_FALSE(Overlap(placed[i], hud[0])) << i;
            for (std::size_t j = i + 1; j < placed.size(); ++j) {
                ASSERT_FALSE(Overlap(placed[i], placed[j])) << i << " and " << j;
            }
        }
        // Moved only as far as it takes: just below the bar.
        if (c.count == 1) {
            EXPECT_FLOAT_EQ(placed[0].y, 100.0f + BubbleLayout::kGapPixels);
        }
    }
}

// However crowded, the bubbles never shrink past the size at which their
// buttons are still big enough for a finger; the crowd that does not fit
// then overlaps rather than shrinks.
TEST(BubbleLayout, ACrowdNeverShrinksPastAFingersSize) {
    // Pixels a unit at full size, the floor's pixels: the smallest size allowed.
    struct Case {
        float unit;
        float floor;
        float smallest;
    };
    for (const Case c : {Case{1.0f, 0.49f, 0.53f}, Case{1.0f, 0.2f, 0.32f}, Case{1.5f, 1.5f, 1.0f},
                         Case{1.2f, 1.5f, 1.0f}}) {
        SCOPED_TRACE(c.floor / c.unit);
        const int z = BubbleLayout::SmallestZoom(c.unit, c.floor);
        EXPECT_FLOAT_EQ(BubbleLayout::kZooms[z], c.smallest);
    }
    const Rect screen{0, 0, 1280, 720};
    const std::vector<BubbleLayout::Item> items(
        30, BubbleLayout::Item{{640, 400}, {-120, -160, 240, 160}});
    const BubbleLayout::Result free = BubbleLayout::Solve(items, screen, {});
    const BubbleLayout::Result floored = BubbleLayout::Solve(items, screen, {}, 0, 1);
    EXPECT_LT(free.zoom, 0.85f);
    EXPECT_TRUE(free.fits);
    EXPECT_FLOAT_EQ(floored.zoom, 0.85f);
    EXPECT_FALSE(floored.fits);
    EXPECT_EQ(floored.offsets.size(), items.size());
}

}  // namespace
}  // namespace game
