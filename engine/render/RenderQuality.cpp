/*
 * Turns a quality level, or its name, into the settings a frame is drawn with, and a level back
 * into its name.
 */
#include "engine/render/RenderQuality.h"

#include <algorithm>
#include <array>

namespace engine {

namespace {

// Indexed by level, so the order must follow kLowest to kHighest.
constexpr std::array<const char*, 4> kNames = {"lowest", "low", "medium", "high"};

}  // namespace

RenderQuality RenderQuality::ForLevel(int level) {
    RenderQuality q;
    q.level = std::clamp(level, kLowest, kHighest);
    // The defaults in the header are level 3; a lower case sets only what differs, so level 2
    // keeps the 2048 texel shadow map and the full resolution.
    switch (q.level) {
        case 0:
            q.shadowGrid = 0;
            q.smoothEdges = false;
            q.resolutionScale = 0.5f;
            q.maxFramesPerSecond = 40;
            break;
        case 1:
            q.shadowGrid = 1;
            q.shadowMapSize = 1024;
            q.smoothEdges = false;
            q.resolutionScale = 0.75f;
            break;
        case 2:
            q.shadowGrid = 2;
            q.smoothEdges = false;
            break;
        default:
            break;  // the full look
    }
    return q;
}

std::optional<int> RenderQuality::LevelNamed(std::string_view name) {
    for (int i = kLowest; i <= kHighest; ++i) {
        if (name == kNames[static_cast<std::size_t>(i)]) return i;
        // "2" gives 2, but "02" matches nothing.
        if (name.size() == 1 && name[0] == static_cast<char>('0' + i)) return i;
    }
    return std::nullopt;
}

const char* RenderQuality::NameOf(int level) {
    return kNames[static_cast<std::size_t>(std::clamp(level, kLowest, kHighest))];
}

}  // namespace engine
