#include "engine/render/ShadowMapTiles.h"

#include <vector>

#include <gtest/gtest.h>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

namespace {

using engine::ShadowMapTiles;

constexpr int kSide = 256;  // texels; 8 x 8 tiles

// Which texels the rectangles cover, and how often.
std::vector<int> Coverage(const std::vector<ShadowMapTiles::Rect>& rects) {
    std::vector<int> cover(kSide * kSide, 0);
    for (const auto& r : rects) {
        for (int y = r.y; y < r.y + r.height; ++y) {
            for (int x = r.x; x < r.x + r.width; ++x) ++cover[y * kSide + x];
        }
    }
    return cover;
}

// Texel centres inside a unit box drawn with `lightModel`, found by sampling
// the box densely: what a rasteriser could touch.
std::vector<bool> Drawn(const glm::mat4& lightModel) {
    std::vector<bool> drawn(kSide * kSide, false);
    for (int i = 0; i <= 40; ++i) {
        for (int j = 0; j <= 40; ++j) {
            for (int k = 0; k <= 40; ++k) {
                const glm::vec4 local(i / 40.0f - 0.5f, j / 40.0f - 0.5f, k / 40.0f - 0.5f, 1.0f);
                const glm::vec4 clip = lightModel * local;
                const int x = static_cast<int>((clip.x * 0.5f + 0.5f) * kSide);
                const int y = static_cast<int>((clip.y * 0.5f + 0.5f) * kSide);
                if (x >= 0 && y >= 0 && x < kSide && y < kSide) drawn[y * kSide + x] = true;
            }
        }
    }
    return drawn;
}

struct Caster {
    const char* name;
    glm::mat4 lightModel;
};

class ShadowMapTilesTest : public ::testing::TestWithParam<Caster> {};

// Whatever a moving caster drew must be put back next frame; nothing is put
// back twice, and nothing outside the map.
TEST_P(ShadowMapTilesTest, RectsCoverEveryTexelACasterDrewOnceAndStayInTheMap) {
    ShadowMapTiles tiles;
    tiles.Reset(kSide);
    tiles.Mark(GetParam().lightModel);
    // A second caster overlapping the first, as an employee's parts do.
    tiles.Mark(GetParam().lightModel * glm::translate(glm::mat4(1.0f), {0.3f, 0.2f, 0.0f}));
    const auto& rects = tiles.Rects();
    const std::vector<int> cover = Coverage(rects);
    const std::vector<bool> first = Drawn(GetParam().lightModel);
    int drawn = 0;
    for (int t = 0; t < kSide * kSide; ++t) {
        EXPECT_LE(cover[t], 1) << "texel " << t << " restored twice";
        if (first[t]) {
            ++drawn;
            EXPECT_EQ(cover[t], 1) << "texel " << t << " drawn but not restored";
        }
    }
    for (const auto& r : rects) {
        EXPECT_GE(r.x, 0);
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.x + r.width, kSide);
        EXPECT_LE(r.y + r.height, kSide);
        EXPECT_GT(r.width, 0);
        EXPECT_GT(r.height, 0);
    }
    EXPECT_GT(drawn, 0);
    EXPECT_FALSE(tiles.empty());
}

glm::mat4 Light() {
    return glm::ortho(-4.0f, 4.0f, -4.0f, 4.0f, -10.0f, 10.0f) *
           glm::lookAt(glm::vec3(-0.35f, 1.0f, -0.6f), glm::vec3(0.0f), glm::vec3(0, 1, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Casters, ShadowMapTilesTest,
    ::testing::Values(
        // A figure's body: small, turned, in the middle.
        Caster{"turned", Light() * glm::rotate(glm::scale(glm::mat4(1.0f), {0.5f, 1.2f, 0.3f}),
                                               0.7f, glm::vec3(0, 1, 0))},
        // Across a tile border and the map's edge.
        Caster{"edge", Light() * glm::translate(glm::mat4(1.0f), {3.9f, 0.0f, 3.9f})},
        // A long wall over many tiles.
        Caster{"wall", Light() * glm::scale(glm::mat4(1.0f), {7.0f, 1.2f, 0.1f})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShadowMapTilesTest, OutsideTheMapOrClearedMarksNothingAndRowsMerge) {
    ShadowMapTiles tiles;
    tiles.Reset(kSide);
    tiles.Mark(Light() * glm::translate(glm::mat4(1.0f), {40.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(tiles.empty());
    EXPECT_TRUE(tiles.Rects().empty());
    // A caster covering the whole map is one rectangle, not a row of tiles each.
    tiles.Mark(glm::scale(glm::mat4(1.0f), glm::vec3(4.0f)));
    ASSERT_EQ(tiles.Rects().size(), 1u);
    EXPECT_EQ(tiles.Rects()[0].width, kSide);
    EXPECT_EQ(tiles.Rects()[0].height, kSide);
    tiles.Clear();
    EXPECT_TRUE(tiles.empty());
    EXPECT_TRUE(tiles.Rects().empty());
}

}  // namespace
