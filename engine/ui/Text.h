#pragma once

#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

// A text label drawn in its element's rectangle by the renderer, which lays
// the glyphs out with the font named here.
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

    static constexpr float kMinFontSize = 1.0f;
    static constexpr float kMaxFontSize = 1000.0f;

    // UTF-8.
    [[nodiscard]] const std::string& text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }

    // Line height in canvas units, kMinFontSize..kMaxFontSize, clamped (NaN
    // keeps the old size).
    [[nodiscard]] float fontSize() const { return fontSize_; }
    void SetFontSize(float size);

    [[nodiscard]] Alignment alignment() const { return alignment_; }
    void SetAlignment(Alignment a) { alignment_ = a; }

    // The renderer's name for a font; empty is its default font.
    [[nodiscard]] const std::string& font() const { return font_; }
    void SetFont(std::string fontId) { font_ = std::move(fontId); }

    Text() : Graphic(Color{0.196f, 0.196f, 0.196f, 1.0f}) {}

private:
    std::string text_;
    std::string font_;
    float fontSize_ = 14.0f;
    Alignment alignment_ = Alignment::UpperLeft;
};

}  // namespace engine
