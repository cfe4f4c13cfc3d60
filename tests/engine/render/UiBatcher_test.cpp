#include "engine/render/UiBatcher.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/render/TextureLibrary.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "tests/engine/render/FixedGlyphSource.h"

namespace {

using Vertices = std::vector<engine::RenderQueue::UiVertex>;

// Adds up the triangles by half the cross product. Dropping the sign makes the winding irrelevant;
// overlapping triangles count twice, so a spot filled twice shows up as too much area.
float Area(const Vertices& v) {
    float sum = 0.0f;
    for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
        const glm::vec3 a = v[i + 1].position - v[i].position;
        const glm::vec3 b = v[i + 2].position - v[i].position;
        sum += std::abs(a.x * b.y - a.y * b.x) * 0.5f;
    }
    return sum;
}

// Starts inside out, so the first vertex sets both corners. With no vertices Extent returns it
// like that, lo above hi.
struct Box {
    glm::vec2 lo{1e9f};
    glm::vec2 hi{-1e9f};
};
Box Extent(const Vertices& v) {
    Box b;
    for (const auto& p : v) {
        b.lo = glm::min(b.lo, glm::vec2(p.position));
        b.hi = glm::max(b.hi, glm::vec2(p.position));
    }
    return b;
}

class UiBatcherTest : public ::testing::Test {
protected:
    // vertices_ and batches_ are declared below batcher_, so Begin is called in the body, when
    // they exist, and not from an initialiser.
    UiBatcherTest() : batcher_(glyphs_) { batcher_.Begin(vertices_, batches_, &textures_); }

    template <class T>
    T& Make() {
        return world_.CreateGameObject().AddComponent<T>();
    }

    // The element's own space straight to the output: a 200 x 100 rectangle at the origin.
    engine::UiBatcher::Element Plain() {
        engine::UiBatcher::Element e;
        e.rect = engine::Rect{0.0f, 0.0f, 200.0f, 100.0f};
        return e;
    }

    engine::World world_;
    FixedGlyphSource glyphs_;
    engine::TextureLibrary textures_;
    engine::UiBatcher batcher_;
    Vertices vertices_;
    std::vector<engine::RenderQueue::UiBatch> batches_;
};

TEST_F(UiBatcherTest, FillsShowTheFractionAskedFor) {
    using M = engine::Image::FillMethod;
    struct Case {
        M method;
        int origin;
        float amount;
    };
    const Case cases[] = {{M::Horizontal, engine::Image::kOriginLeft, 0.5f},
                          {M::Horizontal, engine::Image::kOriginRight, 0.2f},
                          {M::Vertical, engine::Image::kOriginTop, 0.25f},
                          // Radial fills sweep an angle: on a square, from an edge's
                          // middle, every eighth of a turn is an eighth of the area.
                          {M::Radial360, 0, 0.25f},
                          {M::Radial360, 2, 0.625f},
                          {M::Radial360, 1, 0.875f},
                          {M::Radial360, 3, 0.125f},
                          {M::Radial360, 0, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.method) << " origin " << c.origin
                                        << " amount " << c.amount);
        vertices_.clear();
        batches_.clear();
        auto& image = Make<engine::Image>();
        image.SetFillMethod(c.method);
        image.SetFillOrigin(c.origin);
        image.SetFillAmount(c.amount);
        auto e = Plain();
        if (c.method == M::Radial360) e.rect.width = 100.0f;
        batcher_.AddImage(image, e);
        // Horizontal 0.2 of 200 x 100 expects 4000, and 0.625 of a turn on the 100 x 100 square
        // expects 6250. One eighth there is a 50 x 50 corner triangle, 1250.
        EXPECT_NEAR(Area(vertices_), e.rect.width * 100.0f * c.amount, 1.0f);
        // The right area could still lie in the wrong place, so the extent must stay within the
        // rectangle as well.
        const Box b = Extent(vertices_);
        EXPECT_GE(b.lo.x, -1e-3f);
        EXPECT_LE(b.hi.x, e.rect.width + 1e-3f);
        EXPECT_GE(b.lo.y, -1e-3f);
        EXPECT_LE(b.hi.y, 100.0f + 1e-3f);
    }
    vertices_.clear();
    auto& empty = Make<engine::Image>();
    empty.SetFillAmount(0.0f);
    batcher_.AddImage(empty, Plain());
    EXPECT_TRUE(vertices_.empty());
}

TEST_F(UiBatcherTest, TextIsAlignedInItsRectangle) {
    // 20 px glyphs: 10 px wide, advancing 11; "ab" advances 22 px and is 20 high.
    using A = engine::Text::Alignment;
    struct Case {
        A alignment;
        float left;
        float top;
    };
    // y points up, so top is the upper edge of the text. Centred, x starts at (200 - 22) / 2 = 89
    // and the 20 px line around y = 50 reaches up to 60.
    const Case cases[] = {{A::UpperLeft, 0.0f, 100.0f},
                          {A::MiddleCenter, (200.0f - 22.0f) / 2.0f, 60.0f},
                          {A::LowerRight, 200.0f - 22.0f, 20.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        vertices_.clear();
        auto& text = Make<engine::Text>();
        text.SetText("ab");
        text.SetFontSize(20.0f);
        text.SetAlignment(c.alignment);
        batcher_.AddText(text, Plain());
        ASSERT_EQ(vertices_.size(), 12u);
        const Box b = Extent(vertices_);
        EXPECT_NEAR(b.lo.x, c.left, 0.01f);
        EXPECT_NEAR(b.hi.y, c.top, 0.01f);
        EXPECT_NEAR(b.hi.y - b.lo.y, 20.0f, 0.01f);
    }
}

TEST_F(UiBatcherTest, TextWrapsAtSpacesAndBreaksLongWords) {
    struct Case {
        const char* text;
        float width;
        int lines;
        std::size_t glyphs;
        float right = 0.0f;  // where the widest line ends, when it matters
    };
    const Case cases[] = {{"aa bb", 30.0f, 2, 4},    // "aa " fits, "bb" goes below
                          {"aa bb", 200.0f, 1, 4},   // one line
                          {"abcdef", 25.0f, 3, 6},   // two glyphs a line
                          {"a\n\nb", 200.0f, 3, 2},  // blank line kept
                          // "$" goes down with its figure: "aa", then "$ 9"
                          {"aa $ 9", 50.0f, 2, 4, 32.0f},
                          {"aa 9 $", 50.0f, 2, 4, 32.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        vertices_.clear();
        auto& text = Make<engine::Text>();
        text.SetText(c.text);
        text.SetFontSize(20.0f);
        auto e = Plain();
        e.rect.width = c.width;
        batcher_.AddText(text, e);
        ASSERT_EQ(vertices_.size(), c.glyphs * 6);
        const Box b = Extent(vertices_);
        EXPECT_NEAR(b.hi.y - b.lo.y, 20.0f * static_cast<float>(c.lines), 0.01f);
        EXPECT_LE(b.hi.x, std::max(c.width, 11.0f) + 0.01f);
        if (c.right > 0.0f) {
            EXPECT_NEAR(b.hi.x, c.right, 0.01f);
        }
    }
}

// With a floor, a text too big for its box shrinks to the largest size
// that fits, never below the floor; one that does not wrap shrinks to keep
// its line whole. The text records what it was drawn at.
TEST_F(UiBatcherTest, TextShrinksToFitItsBoxDownToItsFloor) {
    auto words = [](int n) {
        std::string out = "aaaa";
        for (int i = 1; i < n; ++i) out += " aaaa";
        return out;
    };
    struct Case {
        const char* what;
        int words;
        float floor;
        float drawnAt;  // the size expected
        bool fits;
        bool wraps = true;
    };
    // A 200 x 100 box. At 20 units a glyph is 10 wide and advances 11: three
    // words a line, seven lines for twenty words. At 19, four a line: five.
    // Five words on one line, 24 glyphs: 8 pixels apart at 15, 9 at 16.
    const Case cases[] = {
        {"fits as it is", 1, 10.0f, 20.0f, true},
        {"no floor: spills", 20, 0.0f, 20.0f, false},
        {"shrinks as little as it must", 20, 5.0f, 19.0f, true},
        {"stops at the floor", 40, 16.0f, 16.0f, false},
        {"wrapped: two lines as it is", 5, 10.0f, 20.0f, true},
        {"not wrapped: one line, smaller", 5, 10.0f, 15.0f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& text = Make<engine::Text>();
        text.SetText(words(c.words));
        text.SetFontSize(20.0f);
        text.SetMinFontSize(c.floor);
        text.SetWraps(c.wraps);
        for (int frame = 0; frame < 2; ++frame) {  // the second from the kept answer
            vertices_.clear();
            batcher_.AddText(text, Plain());
            EXPECT_FLOAT_EQ(text.drawn().fontSize, c.drawnAt);
            EXPECT_EQ(text.drawn().fits, c.fits);
        }
        const Box b = Extent(vertices_);
        EXPECT_LE(b.hi.x, 200.01f);
        if (c.fits) {
            EXPECT_GE(b.lo.y, -0.01f) << "inside the box";
        }
        if (!c.wraps) {
            EXPECT_NEAR(b.hi.y - b.lo.y, c.drawnAt, 0.01f) << "one line";
        }
        EXPECT_NEAR(text.drawn().ink.yMin(), b.lo.y, 0.01f);
    }
}

// A scrolling text taller than its box is clipped to it and moved by its
// offset; its record keeps the whole height.
TEST_F(UiBatcherTest, AScrollingTextIsClippedToItsBoxAndMovedByItsOffset) {
    auto& text = Make<engine::Text>();
    text.SetText("a\nb\nc\nd\ne\nf\ng");  // seven 20-unit lines, 140 high
    text.SetFontSize(20.0f);
    text.SetOverflow(engine::Text::Overflow::Scroll);
    auto e = Plain();
    e.rect.height = 50.0f;  // two and a half lines
    // The lines showing in part or whole in 50 units: three from the top,
    // four from 35 on, the last three at (and past) the end.
    // Beside them, a thumb 4 units wide, 4 right of the box, 50/140 of its
    // height, from the top down as far as the offset goes through the text.
    struct Case {
        float offset;
        std::size_t lines;
        float thumbTop;  // units below the box's top
    };
    const float thumb = 50.0f * 50.0f / 140.0f;
    const Case cases[] = {
        {0.0f, 3, 0.0f}, {35.0f, 4, 35.0f * 50.0f / 140.0f}, {500.0f, 3, 50.0f - thumb}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        text.SetScrollOffset(c.offset);
        vertices_.clear();
        batcher_.AddText(text, e);
        EXPECT_FLOAT_EQ(text.drawn().contentHeight, 140.0f);
        // The thumb is the last quad, drawn plain.
        ASSERT_EQ(vertices_.size(), c.lines * 6u + 6u);
        const Vertices glyphs(vertices_.begin(), vertices_.end() - 6);
        const Vertices bar(vertices_.end() - 6, vertices_.end());
        const Box b = Extent(glyphs);
        EXPECT_GE(b.lo.y, -0.01f);
        EXPECT_LE(b.hi.y, 50.01f);
        // Clipped glyphs keep the part of the picture that shows.
        for (const auto& v : glyphs) {
            EXPECT_GE(v.uv.y, 0.5f - 1e-4f);
            EXPECT_LE(v.uv.y, 0.6f + 1e-4f);
        }
        const Box t = Extent(bar);
        EXPECT_NEAR(t.lo.x, 204.0f, 0.01f);
        EXPECT_NEAR(t.hi.x, 208.0f, 0.01f);
        EXPECT_NEAR(t.hi.y, 50.0f - c.thumbTop, 0.01f);
        EXPECT_NEAR(t.hi.y - t.lo.y, thumb, 0.01f);
        EXPECT_LT(bar.front().color.w, 0.5f) << "fainter than the words";
    }
    // Past the end, the last line sits at the box's bottom.
    text.SetScrollOffset(500.0f);
    vertices_.clear();
    batcher_.AddText(text, e);
    EXPECT_NEAR(Extent(Vertices(vertices_.begin(), vertices_.end() - 6)).lo.y, 0.0f, 0.01f);
    // A text that fits has no thumb.
    text.SetText("a");
    vertices_.clear();
    batcher_.AddText(text, e);
    EXPECT_EQ(vertices_.size(), 6u);
}

TEST_F(UiBatcherTest, TextIsRasterisedAtItsScreenSizeAndSnappedToPixels) {
    auto& text = Make<engine::Text>();
    text.SetText("a");
    text.SetFontSize(10.0f);
    auto e = Plain();
    // Canvas units to pixels at 2.5x, y flipped, placed off the pixel grid.
    e.toOutput = glm::mat4(1.0f);
    // glm stores columns, so [3] is the translation and the minus in [1] turns y downwards.
    e.toOutput[0] = glm::vec4(2.5f, 0.0f, 0.0f, 0.0f);
    e.toOutput[1] = glm::vec4(0.0f, -2.5f, 0.0f, 0.0f);
    e.toOutput[3] = glm::vec4(10.3f, 400.6f, 0.0f, 1.0f);
    e.snapToPixels = true;
    batcher_.AddText(text, e);
    ASSERT_EQ(vertices_.size(), 6u);
    const Box b = Extent(vertices_);
    EXPECT_FLOAT_EQ(b.hi.y - b.lo.y, 25.0f) << "a 25 px raster for 10 units at 2.5x";
    for (const auto& v : vertices_) {
        // The offsets 10.3 and 400.6 have fractions, which must not reach the vertices.
        EXPECT_FLOAT_EQ(v.position.x, std::round(v.position.x));
        EXPECT_FLOAT_EQ(v.position.y, std::round(v.position.y));
    }
}

TEST_F(UiBatcherTest, RunsSplitOnlyWhereTheSpriteTextureChanges) {
    textures_.Set("a", 4, 4, std::vector<std::uint8_t>(64, 255));
    textures_.Set("b", 4, 4, std::vector<std::uint8_t>(64, 255));
    auto spriteA = engine::Sprite::Create("face", "a", {0.0f, 0.0f, 4.0f, 2.0f});
    auto spriteB = engine::Sprite::Create("coin", "b", {0.0f, 0.0f, 4.0f, 4.0f});
    auto spriteMissing = engine::Sprite::Create("gone", "nope", {0.0f, 0.0f, 1.0f, 1.0f});
    auto& plain = Make<engine::Image>();
    auto& a = Make<engine::Image>();
    a.SetSprite(spriteA);
    auto& b = Make<engine::Image>();
    b.SetSprite(spriteB);
    auto& missing = Make<engine::Image>();
    missing.SetSprite(spriteMissing);
    auto& label = Make<engine::Text>();
    label.SetText("x");
    // Plain images, text and a sprite whose texture is not in the library need no sprite texture,
    // so they join the open run. The first run therefore takes in plain, a, plain, missing and the
    // label, five quads, although it began before texture a came up.
    for (const engine::Image* image : {&plain, &a, &plain, &missing})
        batcher_.AddImage(*image, Plain());
    batcher_.AddText(label, Plain());
    batcher_.AddImage(b, Plain());
    batcher_.AddImage(a, Plain());
    ASSERT_EQ(batches_.size(), 3u);
    EXPECT_EQ(batches_[0].texture, textures_.IndexOf("a"));
    EXPECT_EQ(batches_[0].count, 5u * 6u);
    EXPECT_EQ(batches_[1].texture, textures_.IndexOf("b"));
    // The last a is not merged into the first run: b lies between them, and drawing out of order
    // could change what covers what.
    EXPECT_EQ(batches_[2].texture, textures_.IndexOf("a"));
    EXPECT_EQ(batches_[2].first + batches_[2].count, vertices_.size());
    // The sprite's upper half of its texture: v runs 0 (top) to 0.5.
    const auto& first = vertices_[6];
    EXPECT_EQ(first.sprite, 1.0f);
    EXPECT_FLOAT_EQ(first.uv.y, 0.5f);
}

// A malformed sequence becomes one U+FFFD, and decoding goes on after it: behind the broken \xE2
// the "(" survives, and the stray \xA1 gets a mark of its own. The three bytes of a surrogate give
// a single mark, not three.
TEST(UiBatcherUtf8, DecodesAndReplacesMalformedBytes) {
    struct Case {
        std::string bytes;
        std::u32string expected;
    };
    const Case cases[] = {
        {"$ 12", U"$ 12"},
        {"caf\xC3\xA9 \xE2\x82\xAC", U"caf\u00E9 \u20AC"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"a\xC3", U"a\uFFFD"},            // cut short
        {"\xC0\xAF", U"\uFFFD"},          // overlong
        {"\xED\xA0\x80", U"\uFFFD"},      // surrogate
        {"\xFFz", U"\uFFFDz"},            // never valid
        {"\xE2(\xA1", U"\uFFFD(\uFFFD"},  // bad continuation
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        const auto got = engine::UiBatcher::DecodeUtf8(c.bytes);
        EXPECT_EQ(std::u32string(got.begin(), got.end()), c.expected);
    }
}

}  // namespace
