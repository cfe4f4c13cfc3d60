#pragma once

#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/render/RenderQueue.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Rect.h"

namespace engine {

class GlyphSource;
class Image;
class Text;
class TextureLibrary;

// Turns UI graphics into triangles for one canvas pass: images (plain or cut
// from a sprite, with linear and radial fills) and text laid out with the
// glyph source (TextLayout), aligned in its rectangle, and clipped to it
// when it scrolls (with a thumb beside it); each text keeps a record of how
// it was laid out. Glyphs are rasterised at the size they cover on screen
// and, in screen space, put on whole pixels, so text stays crisp at every
// scale.
class UiBatcher {
public:
    // A text that scrolls and runs past its box shows a thumb beside its
    // right edge: this share of its font size wide, and as far outside the
    // box, in its colour at this opacity.
    static constexpr float kScrollThumbShare = 0.2f;
    static constexpr float kScrollThumbAlpha = 0.35f;

    // The glyph source must outlive the batcher.
    explicit UiBatcher(GlyphSource& glyphs) : glyphs_(&glyphs) {}

    // Starts appending to one pass's lists; sprites are looked up in
    // `textures` (may be null: images then draw as plain quads).
    void Begin(std::vector<RenderQueue::UiVertex>& vertices,
               std::vector<RenderQueue::UiBatch>& batches, const TextureLibrary* textures);

    // An element: `toOutput` maps its own space (canvas units, y up) to the
    // output (screen pixels, y down; or world units). pixelsPerOutputUnit:
    // screen pixels per output unit (1 for screen space), > 0. snapToPixels:
    // put glyphs on whole output units (screen space, unrotated).
    struct Element {
        Rect rect;
        glm::mat4 toOutput{1.0f};
        float pixelsPerOutputUnit = 1.0f;
        bool snapToPixels = false;
        glm::vec4 tint{1.0f};  // multiplies the graphic's colour
    };
    void AddImage(const Image& image, const Element& element);
    void AddText(const Text& text, const Element& element);
    // A solid quad over the element's rectangle in `color`.
    void AddRect(const Element& element, const glm::vec4& color);

    // True when a glyph found no room in the atlas since Begin: clear the
    // glyph source and build the pass again.
    [[nodiscard]] bool glyphsOverflowed() const { return overflowed_; }

    // Decodes UTF-8; malformed bytes read as U+FFFD.
    static std::vector<char32_t> DecodeUtf8(std::string_view text);

private:
    void quad(const glm::vec3 corners[4], const glm::vec2 uv[4], const glm::vec4& color,
              int texture);
    void triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec2& uva,
                  const glm::vec2& uvb, const glm::vec2& uvc, const glm::vec4& color, int texture);
    void openRun(int texture);
    void push(const glm::vec3& p, const glm::vec2& uv, const glm::vec4& color, bool sprite);

    GlyphSource* glyphs_;
    const TextureLibrary* textures_ = nullptr;
    std::vector<RenderQueue::UiVertex>* vertices_ = nullptr;
    std::vector<RenderQueue::UiBatch>* batches_ = nullptr;
    std::vector<char32_t> codepoints_;  // scratch, kept between calls
    TextLayout::Result layout_;
    bool overflowed_ = false;
};

}  // namespace engine
