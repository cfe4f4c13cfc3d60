/*
 * Clamps the fill settings and turns them into the rectangle or arc to show.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Image::SetFillAmount(float amount) {
    fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

// The origin is stored as set and clamped on each read, so 3 reads as 1 under Horizontal but as 3
// again after a switch to Radial360.
int Image::fillOrigin() const {
    const int last = fillMethod_ == FillMethod::Radial360 ? 3 : 1;
    return std::clamp(fillOrigin_, 0, last);
}

Rect Image::FillRect(const Rect& full) const {
    Rect r = full;
    switch (fillMethod_) {
        case FillMethod::Horizontal:
            r.width = full.width * fillAmount_;
            // Moving x keeps the right edge fixed: width 200 at amount 0.25 gives x = xMax - 50.
            if (fillOrigin() == kOriginRight) r.x = full.xMax() - r.width;
            break;
        case FillMethod::Vertical:
            r.height = full.height * fillAmount_;
            if (fillOrigin() == kOriginTop) r.y = full.yMax() - r.height;
            break;
        case FillMethod::Radial360:
            break;
    }
    return r;
}

float Image::RadialStartDegrees() const {
    // Bottom, right, top, left.
    constexpr float kStart[4] = {270.0f, 0.0f, 90.0f, 180.0f};
    return kStart[fillOrigin()];
}

float Image::RadialSweepDegrees() const {
    const float sweep = fillAmount_ * 360.0f;
    return fillClockwise_ ? -sweep : sweep;
}

}  // namespace engine
