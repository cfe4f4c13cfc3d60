/*
 * Draws the glyphs of a TrueType font into a square image of one byte per texel, each when it is
 * first asked for. Find() looks in the glyph map, then has place() reserve room on the current
 * shelf, rasterises there and widens the range of changed rows. When there is no room it returns
 * null and stores nothing. Clear() empties the map and the image around the white block, so glyph
 * pointers and texture coordinates from before it must not be used afterwards.
 */
#include "engine/render/FontAtlas.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace engine {

namespace {
constexpr int kWhiteSide = 4;  // the white block in the top-left corner
constexpr int kPadding = 1;    // keeps bilinear filtering from bleeding between glyphs

// The height fills the upper 32 bits, so one codepoint has an entry per size: 'A' at 16 pixels is
// 0x1000000041. The cast comes before the shift because a 32-bit int cannot be shifted by 32.
std::uint64_t glyphKey(char32_t codepoint, int pixelHeight) {
    return (static_cast<std::uint64_t>(pixelHeight) << 32) | static_cast<std::uint64_t>(codepoint);
}
}  // namespace

// stbtt_fontinfo points into the font bytes rather than copying them, so `bytes` must live as long
// as `info` and must not be resized or replaced after stbtt_InitFont.
struct FontAtlas::FontData {
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
};

std::unique_ptr<FontAtlas> FontAtlas::Load(const std::string& path, int side, std::string* whyNot) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (whyNot) *whyNot = "cannot open font file " + path;
        return nullptr;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    std::string reason;
    auto atlas = FromBytes(std::move(bytes), side, &reason);
    if (!atlas && whyNot) *whyNot = path + ": " + reason;
    return atlas;
}

std::unique_ptr<FontAtlas> FontAtlas::FromBytes(std::vector<unsigned char> bytes, int side,
                                                std::string* whyNot) {
    auto font = std::make_unique<FontData>();
    font->bytes = std::move(bytes);
    // stb_truetype trusts its input; check the offset table is there before it reads.
    const int offset =
        font->bytes.size() >= 12 ? stbtt_GetFontOffsetForIndex(font->bytes.data(), 0) : -1;
    if (offset < 0 || !stbtt_InitFont(&font->info, font->bytes.data(), offset)) {
        if (whyNot) *whyNot = "not a TrueType font";
        return nullptr;
    }
    return std::unique_ptr<FontAtlas>(new FontAtlas(std::move(font), std::clamp(side, 256, 4096)));
}

FontAtlas::FontAtlas(std::unique_ptr<FontData> font, int side)
    : font_(std::move(font)), side_(side), pixels_(static_cast<std::size_t>(side) * side, 0) {
    for (int y = 0; y < kWhiteSide; ++y) {
        std::fill_n(pixels_.begin() + static_cast<std::ptrdiff_t>(y) * side_, kWhiteSide, 255);
    }
    Clear();
    markDirty(0, side_);
}

// Defined here because unique_ptr needs the complete FontData to delete it, and the header only
// declares that type.
FontAtlas::~FontAtlas() = default;

void FontAtlas::Clear() {
    glyphs_.clear();
    // Wipe the glyph area so stale coverage never shows through padding.
    for (int y = 0; y < side_; ++y) {
        // The first five rows start at column 5, which spares the white block and the padding
        // around it.
        const int from = y < kWhiteSide + kPadding ? kWhiteSide + kPadding : 0;
        std::fill(pixels_.begin() + static_cast<std::ptrdiff_t>(y) * side_ + from,
                  pixels_.begin() + static_cast<std::ptrdiff_t>(y + 1) * side_, 0);
    }
    // The first shelf begins beside the white block and is already as tall as the block with its
    // padding, so the next shelf starts below it.
    shelfX_ = kWhiteSide + kPadding;
    shelfY_ = 0;
    shelfHeight_ = kWhiteSide + kPadding;
    markDirty(0, side_);
}

// The middle of the block, two texels from each edge, so that bilinear filtering reads only white.
glm::vec2 FontAtlas::WhiteUv() const {
    const float c = (kWhiteSide * 0.5f) / static_cast<float>(side_);
    return {c, c};
}

// With a side of 1024, a shelf filled to 1020 and 20 high, a piece 10 wide starts a new shelf 20
// rows lower at x = 0. Closed shelves are not revisited. A failed call may already have moved to
// the new shelf, where a shorter piece can still fit.
bool FontAtlas::place(int w, int h, int& x, int& y) {
    if (w > side_ || h > side_) return false;
    if (shelfX_ + w > side_) {
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h > side_) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

void FontAtlas::markDirty(int y0, int y1) {
    // An empty range is replaced, not merged: after MarkClean(), merging rows 100 to 120 with 0 to
    // 0 would report 0 to 120.
    if (dirtyBegin_ == dirtyEnd_) {
        dirtyBegin_ = y0;
        dirtyEnd_ = y1;
    } else {
        dirtyBegin_ = std::min(dirtyBegin_, y0);
        dirtyEnd_ = std::max(dirtyEnd_, y1);
    }
}

void FontAtlas::MarkClean() {
    dirtyBegin_ = dirtyEnd_ = 0;
}

const GlyphSource::Glyph* FontAtlas::Find(char32_t codepoint, int pixelHeight) {
    pixelHeight = std::clamp(pixelHeight, kMinPixelHeight, kMaxPixelHeight);
    const std::uint64_t key = glyphKey(codepoint, pixelHeight);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;

    const stbtt_fontinfo& info = font_->info;
    const float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(pixelHeight));
    const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(codepoint));
    int advance = 0;
    int bearing = 0;
    stbtt_GetGlyphHMetrics(&info, index, &advance, &bearing);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&info, index, scale, scale, &x0, &y0, &x1, &y1);

    Glyph g;
    // The advance comes in font units and needs scaling, while the bitmap box is already in
    // pixels.
    g.advance = static_cast<float>(advance) * scale;
    const int w = x1 - x0;
    const int h = y1 - y0;
    // A blank glyph such as a space takes no room in the image but is still cached for its
    // advance.
    if (w > 0 && h > 0) {
        int px = 0, py = 0;
        // The padding is reserved to the right and below, and is not drawn into.
        if (!place(w + kPadding, h + kPadding, px, py)) return nullptr;
        stbtt_MakeGlyphBitmap(&info, pixels_.data() + static_cast<std::ptrdiff_t>(py) * side_ + px,
                              w, h, side_, scale, scale, index);
        markDirty(py, py + h);
        const float inv = 1.0f / static_cast<float>(side_);
        g.offset = {static_cast<float>(x0), static_cast<float>(y0)};
        g.size = {static_cast<float>(w), static_cast<float>(h)};
        g.uvMin = {static_cast<float>(px) * inv, static_cast<float>(py) * inv};
        g.uvMax = {static_cast<float>(px + w) * inv, static_cast<float>(py + h) * inv};
    }
    // unordered_map keeps its elements in place when it grows, so pointers returned earlier
    // survive later insertions.
    return &glyphs_.emplace(key, g).first->second;
}

GlyphSource::LineMetrics FontAtlas::Metrics(int pixelHeight) const {
    pixelHeight = std::clamp(pixelHeight, kMinPixelHeight, kMaxPixelHeight);
    const stbtt_fontinfo& info = font_->info;
    const float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(pixelHeight));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // Fonts store the descent as a negative number below the baseline; negating it gives the
    // positive distance LineMetrics promises.
    return {static_cast<float>(ascent) * scale, static_cast<float>(-descent) * scale,
            static_cast<float>(gap) * scale};
}

float FontAtlas::Kerning(char32_t a, char32_t b, int pixelHeight) const {
    // The same clamp as in Find(), so the kerning fits the glyphs actually drawn.
    pixelHeight = std::clamp(pixelHeight, kMinPixelHeight, kMaxPixelHeight);
    const stbtt_fontinfo& info = font_->info;
    const float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(pixelHeight));
    return static_cast<float>(
               stbtt_GetCodepointKernAdvance(&info, static_cast<int>(a), static_cast<int>(b))) *
           scale;
}

}  // namespace engine
