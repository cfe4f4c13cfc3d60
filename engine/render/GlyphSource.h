#pragma once

#include <glm/vec2.hpp>

namespace engine {

// Where text gets its glyphs from: a cache of glyph images in one atlas
// texture, rasterised at the exact pixel height they are shown at, so text
// stays crisp at every UI scale. The render queue lays text out through this;
// the GL renderer uploads the atlas image. The atlas also holds a white block
// so untextured quads share the text's texture and batch with it.
class GlyphSource {
public:
    // A glyph at one pixel height, in pixels, y down: `offset` goes from the
    // pen on the baseline to the image's top-left corner.
    struct Glyph {
        glm::vec2 offset{0.0f};
        glm::vec2 size{0.0f};
        glm::vec2 uvMin{0.0f};
        glm::vec2 uvMax{0.0f};
        float advance = 0.0f;
    };
    // Pixels at one pixel height; ascent above the baseline, descent below (>= 0).
    struct LineMetrics {
        float ascent = 0.0f;
        float descent = 0.0f;
        float lineGap = 0.0f;
    };

    virtual ~GlyphSource() = default;

    // pixelHeight: clamped to kMinPixelHeight..kMaxPixelHeight. A codepoint
    // the font lacks comes back as its missing-glyph box. nullptr only when the
    // atlas has no room left: Clear() and lay the frame's text out again.
    virtual const Glyph* Find(char32_t codepoint, int pixelHeight) = 0;
    virtual LineMetrics Metrics(int pixelHeight) const = 0;
    // Pixels to add to the advance between a and b.
    virtual float Kerning(char32_t a, char32_t b, int pixelHeight) const = 0;
    // A texel of full coverage, for solid quads.
    virtual glm::vec2 WhiteUv() const = 0;
    // Forgets every glyph; the white block stays.
    virtual void Clear() = 0;

    static constexpr int kMinPixelHeight = 4;
    static constexpr int kMaxPixelHeight = 256;
};

}  // namespace engine
