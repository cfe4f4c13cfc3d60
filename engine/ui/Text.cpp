/*
 * Keeps a text's sizes and scroll offset in range, testing for NaN first because std::clamp and
 * std::max would let it through.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Text::SetFontSize(float size) {
    if (std::isnan(size)) return;
    fontSize_ = std::clamp(size, kMinFontSize, kMaxFontSize);
}

void Text::SetMinFontSize(float size) {
    minFontSize_ = std::isnan(size) ? 0.0f : std::clamp(size, 0.0f, kMaxFontSize);
}

void Text::SetScrollOffset(float units) {
    scrollOffset_ = std::isnan(units) ? 0.0f : std::max(units, 0.0f);
}

}  // namespace engine
