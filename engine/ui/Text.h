#pragma once

#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"

namespace engine {

// A text label drawn in its element's rectangle by the renderer, which lays
// the glyphs out with the font named here: wrapped at spaces, and, given a
// floor below its font size, shrunk as far as the floor to fit the
// rectangle; a text set not to wrap keeps its lines whole and shrinks to
// fit them across. A text that is still too long either spills out (the
// default) or, set to scroll, is clipped to the rectangle and moved by its
// scroll offset (a ScrollView drives it, and the renderer draws a thumb
// beside it).
class Text final : public Graphic {
public:
    enum class Alignment {
        UpperLeft,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight,
    };
    enum class Overflow { Spill, Scroll };

    static constexpr float kMinFontSize = 1.0f;
    static constexpr float kMaxFontSize = 1000.0f;

    // UTF-8.
    [[nodiscard]] const std::string& text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }

    // Line height in canvas units, kMinFontSize..kMaxFontSize, clamped (NaN
    // keeps the old size).
    [[nodiscard]] float fontSize() const { return fontSize_; }
    void SetFontSize(float size);
    // The smallest line height the text shrinks to, canvas units; 0 (the
    // default) never shrinks it. Clamped to 0..kMaxFontSize; NaN reads as 0.
    [[nodiscard]] float minFontSize() const { return minFontSize_; }
    void SetMinFontSize(float size);

    // False: lines break only where the text breaks them (a figure, a bar's
    // caption), and the text shrinks to fit them across instead.
    [[nodiscard]] bool wraps() const { return wraps_; }
    void SetWraps(bool wraps) { wraps_ = wraps; }

    [[nodiscard]] Alignment alignment() const { return alignment_; }
    void SetAlignment(Alignment a) { alignment_ = a; }

    [[nodiscard]] Overflow overflow() const { return overflow_; }
    void SetOverflow(Overflow o) { overflow_ = o; }
    // Canvas units the lines are moved up by inside the rectangle, >= 0
    // (clamped; NaN reads as 0); drawn only with Overflow::Scroll.
    [[nodiscard]] float scrollOffset() const { return scrollOffset_; }
    void SetScrollOffset(float units);

    // The renderer's name for a font; empty is its default font.
    [[nodiscard]] const std::string& font() const { return font_; }
    void SetFont(std::string fontId) { font_ = std::move(fontId); }

    // How the renderer laid the text out when it last drew it, in canvas
    // units of the element's own space; all zero before it is first drawn
    // (and without a renderer, headless).
    struct Drawn {
        float fontSize = 0.0f;       // the size the glyphs were drawn at
        float contentHeight = 0.0f;  // all the lines, however many show
        Rect ink;                    // every glyph's box, before any clipping
        bool fits = true;            // the lines fit the rectangle
        bool drawn = false;
        // What it was laid out from, so the next frame can start from the answer.
        std::string text;
        float boxWidth = 0.0f;
        float boxHeight = 0.0f;
        float pixelsPerUnit = 0.0f;
        float wantedSize = 0.0f;
        float floorSize = 0.0f;
        bool wraps = true;
        int pixelHeight = 0;
    };
    [[nodiscard]] const Drawn& drawn() const { return drawn_; }
    // For the renderer.
    [[nodiscard]] Drawn& drawnRecord() const { return drawn_; }

    Text() : Graphic(Color{0.196f, 0.196f, 0.196f, 1.0f}) {}

private:
    std::string text_;
    std::string font_;
    float fontSize_ = 14.0f;
    float minFontSize_ = 0.0f;
    float scrollOffset_ = 0.0f;
    bool wraps_ = true;
    Alignment alignment_ = Alignment::UpperLeft;
    Overflow overflow_ = Overflow::Spill;
    mutable Drawn drawn_;
};

}  // namespace engine
