/*
 * Loads a real font and checks the atlas that rasterises its glyphs on demand into one square
 * texture of coverage bytes. Find hands out cached glyphs until the texture has no room, then
 * returns null until Clear empties it. Loading from a path or from bytes gives null and a one-line
 * reason when the font cannot be used.
 */
#include "engine/render/FontAtlas.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

TEST(FontAtlas, RasterisesGlyphsAtTheAskedHeightAndCachesThem) {
    std::string why;
    auto atlas = engine::FontAtlas::Load(DESKBOUND_FONT_FILE, 512, &why);
    ASSERT_TRUE(atlas) << why;
    const auto* small = atlas->Find(U'M', 12);
    const auto* large = atlas->Find(U'M', 48);
    ASSERT_TRUE(small && large);
    // Heights of 48 and 12 should differ by 48 / 12 = 4; the slack of 0.5 leaves room for
    // rounding.
    EXPECT_NEAR(large->size.y / small->size.y, 4.0f, 0.5f);
    EXPECT_EQ(atlas->Find(U'M', 48), large) << "found again, not rasterised again";
    EXPECT_EQ(atlas->Find(U' ', 48)->size, glm::vec2(0.0f));
    EXPECT_GT(atlas->Find(U' ', 48)->advance, 0.0f);

    // The glyph's texels hold coverage; the white block is full.
    const int side = atlas->side();
    int covered = 0;
    // The uv range times the side gives texel rows and columns, and a texel sits at y * side + x.
    for (int y = static_cast<int>(large->uvMin.y * side);
         y < static_cast<int>(large->uvMax.y * side); ++y) {
        for (int x = static_cast<int>(large->uvMin.x * side);
             x < static_cast<int>(large->uvMax.x * side); ++x) {
            covered += atlas->pixels()[static_cast<std::size_t>(y * side + x)] > 128;
        }
    }
    EXPECT_GT(covered, 200);
    const glm::vec2 w = atlas->WhiteUv();
    // The row is cut to a whole number before it is multiplied by the side; a leftover fraction of
    // a row would shift the column.
    EXPECT_EQ(atlas->pixels()[static_cast<std::size_t>(w.y * side) * side +
                              static_cast<std::size_t>(w.x * side)],
              255);
    const auto m = atlas->Metrics(48);
    EXPECT_NEAR(m.ascent + m.descent, 48.0f, 1.0f);
}

TEST(FontAtlas, AFullAtlasSaysSoAndCanStartAfresh) {
    auto atlas = engine::FontAtlas::Load(DESKBOUND_FONT_FILE, 256);
    ASSERT_TRUE(atlas);
    bool full = false;
    // A texture of 256 x 256 cannot hold 26 letters at 200 px, so null must come by Z; the loop
    // stops at the first one.
    for (char32_t c = U'A'; c <= U'Z' && !full; ++c) full = atlas->Find(c, 200) == nullptr;
    EXPECT_TRUE(full);
    atlas->Clear();
    EXPECT_EQ(atlas->glyphCount(), 0u);
    EXPECT_NE(atlas->Find(U'A', 200), nullptr);
}

TEST(FontAtlas, UnreadableOrBrokenFontsAreNamedInOneLine) {
    std::string why;
    EXPECT_EQ(engine::FontAtlas::Load("/nonexistent/font.ttf", 512, &why), nullptr);
    EXPECT_NE(why.find("/nonexistent/font.ttf"), std::string::npos);
    for (std::vector<unsigned char> bytes :
         {std::vector<unsigned char>{}, std::vector<unsigned char>(64, 0xAB)}) {
        // Cleared each round, so that the second font cannot pass on the reason left by the first.
        why.clear();
        EXPECT_EQ(engine::FontAtlas::FromBytes(bytes, 512, &why), nullptr);
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(why.find('\n'), std::string::npos);
    }
}

}  // namespace
