#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/GlyphSource.h"

namespace engine {

// Where a label's lines break and how big its glyphs are drawn: explicit
// breaks kept, then (unless it does not wrap) a break at the last space that
// fits, never one between a lone "$" and its figure, and a word longer than
// the line broken where it overflows; the size is the largest from the
// label's font size down to its floor at which the lines fit the
// rectangle's height. The renderer draws exactly this, and whatever needs
// to know how much room a text takes measures with it.
class TextLayout {
public:
    struct Line {
        std::size_t begin = 0;
        std::size_t end = 0;  // exclusive, trailing spaces dropped
        float width = 0.0f;   // raster pixels
    };
    struct Result {
        int pixelHeight = 0;         // the raster size the glyphs are drawn at
        float unitsPerPixel = 1.0f;  // element units per raster pixel
        float stretch = 1.0f;        // screen pixels per raster pixel
        GlyphSource::LineMetrics metrics;
        std::vector<Line> lines;
        float lineAdvance = 0.0f;    // raster pixels from one baseline to the next
        float contentHeight = 0.0f;  // raster pixels, first line's top to last line's bottom
        float fontSize = 0.0f;       // element units, as drawn
        bool fits = true;            // every line fits the box's width, the lines its height
    };

    // Lays `codepoints` out in a box of `box` element units (width, height),
    // at most fontSize (> 0) and at least minFontSize units tall (0, or
    // anything not below fontSize, keeps it at fontSize); ppu: screen pixels per
    // element unit, > 0. False, with nothing laid out, when the text is too
    // small to draw or the glyph source ran out of room (Clear it and lay
    // the frame out again). `hint`: a raster size that fitted these inputs
    // before, tried first (0 for none). wrap false: only explicit breaks.
    static bool Lay(GlyphSource& glyphs, std::span<const char32_t> codepoints, float fontSize,
                    float minFontSize, glm::vec2 box, float ppu, Result& out, int hint = 0,
                    bool wrap = true);

private:
    // One size: breaks the lines at `px` raster pixels; false on overflow.
    static bool Break(GlyphSource& glyphs, std::span<const char32_t> cps, int px, float maxWidth,
                      std::vector<Line>& lines);
};

}  // namespace engine
