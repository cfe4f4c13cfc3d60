#pragma once

#include <algorithm>

namespace engine {

// A linear RGBA colour, each channel nominally 0..1. Channels are not clamped,
// so colours may be added or scaled past 1 before they are shown.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;  // Color{r, g, b} is opaque

    static const Color white;
    static const Color black;
    static const Color clear;  // transparent black
    static const Color red;
    static const Color green;
    static const Color blue;
    static const Color yellow;
    static const Color cyan;
    static const Color magenta;
    static const Color gray;

    // Channel-wise interpolation; t is clamped to 0..1.
    static constexpr Color Lerp(const Color& from, const Color& to, float t) {
        return LerpUnclamped(from, to, std::clamp(t, 0.0f, 1.0f));
    }

    // Channel-wise interpolation; t outside 0..1 extrapolates.
    static constexpr Color LerpUnclamped(const Color& from, const Color& to, float t) {
        return Color{from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
                     from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
    }

    friend constexpr bool operator==(const Color&, const Color&) = default;
};

inline constexpr Color Color::white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::clear{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Color Color::red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::blue{0.0f, 0.0f, 1.0f, 1.0f};
// The warm yellow the original art was tuned against, not pure (1, 1, 0).
inline constexpr Color Color::yellow{1.0f, 0.92156863f, 0.015686275f, 1.0f};
inline constexpr Color Color::cyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::magenta{1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1.0f};

}  // namespace engine
