#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/GlyphSource.h"

namespace engine {

// Glyphs of one TrueType font, rasterised on demand with stb_truetype into a
// single-channel atlas image (shelf packing). No GL here: the renderer uploads
// the rows that changed since it last looked.
class FontAtlas final : public GlyphSource {
public:
    // side: atlas width and height in texels, 256..4096. nullptr with one line
    // in `whyNot` when the file cannot be read or is not a font.
    static std::unique_ptr<FontAtlas> Load(const std::string& path, int side = 1024,
                                           std::string* whyNot = nullptr);
    // The same from font bytes already in memory (kept by the atlas).
    static std::unique_ptr<FontAtlas> FromBytes(std::vector<unsigned char> bytes, int side,
                                                std::string* whyNot = nullptr);
    ~FontAtlas() override;
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    const Glyph* Find(char32_t codepoint, int pixelHeight) override;
    LineMetrics Metrics(int pixelHeight) const override;
    float Kerning(char32_t a, char32_t b, int pixelHeight) const override;
    glm::vec2 WhiteUv() const override;
    void Clear() override;

    [[nodiscard]] int side() const { return side_; }
    // side() x side() coverage bytes, row 0 at the top.
    [[nodiscard]] const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // Rows [dirtyBegin, dirtyEnd) changed since the last MarkClean; empty when equal.
    [[nodiscard]] int dirtyBegin() const { return dirtyBegin_; }
    [[nodiscard]] int dirtyEnd() const { return dirtyEnd_; }
    void MarkClean();
    [[nodiscard]] std::size_t glyphCount() const { return glyphs_.size(); }

private:
    struct FontData;
    FontAtlas(std::unique_ptr<FontData> font, int side);
    bool place(int w, int h, int& x, int& y);
    void markDirty(int y0, int y1);

    std::unique_ptr<FontData> font_;
    int side_;
    std::vector<std::uint8_t> pixels_;
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
    int shelfX_ = 0;
    int shelfY_ = 0;
    int shelfHeight_ = 0;
    int dirtyBegin_ = 0;
    int dirtyEnd_ = 0;
};

}  // namespace engine
