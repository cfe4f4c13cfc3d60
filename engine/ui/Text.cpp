/*
 * Stores a clamped font size, turning NaN away first because std::clamp would pass it through.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Text::SetFontSize(float size) {
    if (std::isnan(size)) return;
    fontSize_ = std::clamp(size, kMinFontSize, kMaxFontSize);
}

}  // namespace engine
