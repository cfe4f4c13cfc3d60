#pragma once

#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Sprite.h"

namespace engine {

// A sprite (or, without one, a plain quad) tinted by the colour and drawn in
// its element's rectangle. Only part of it may be shown: the fill amount is
// the fraction shown, growing from the fill origin along the fill method. At
// the defaults (horizontal, amount 1) the whole image shows. Hit testing uses
// the whole rectangle, whatever the fill.
class Image final : public Graphic {
public:
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Fill origins per method, as ints: Horizontal 0 left, 1 right; Vertical
    // 0 bottom, 1 top; Radial360 0 bottom, 1 right, 2 top, 3 left.
    static constexpr int kOriginLeft = 0;
    static constexpr int kOriginRight = 1;
    static constexpr int kOriginBottom = 0;
    static constexpr int kOriginTop = 1;

    // None draws a plain quad in the colour.
    [[nodiscard]] const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<const Sprite> sprite) { sprite_ = std::move(sprite); }

    // The fraction shown, 0..1. Values set outside are clamped when set, so
    // a bar asked for more than full shows full; NaN reads as 0.
    [[nodiscard]] float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);

    [[nodiscard]] FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod method) { fillMethod_ = method; }
    // 0..1 for the linear methods, 0..3 for radial; read back clamped to the
    // current method's range.
    [[nodiscard]] int fillOrigin() const;
    void SetFillOrigin(int origin) { fillOrigin_ = origin; }
    // Radial only: the direction the filled arc grows in.
    [[nodiscard]] bool fillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool clockwise) { fillClockwise_ = clockwise; }

    // The part of `full` (the element's rectangle, y up) that a linear fill
    // shows; `full` itself for radial fills.
    [[nodiscard]] Rect FillRect(const Rect& full) const;
    // Radial fills: where the arc starts, in degrees counter-clockwise from
    // +x (y up), and its signed sweep (negative when clockwise), -360..360.
    [[nodiscard]] float RadialStartDegrees() const;
    [[nodiscard]] float RadialSweepDegrees() const;

    Image() = default;

private:
    std::shared_ptr<const Sprite> sprite_;
    float fillAmount_ = 1.0f;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
};

}  // namespace engine
