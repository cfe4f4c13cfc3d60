#pragma once

#include <optional>
#include <string_view>

namespace engine {

// How much a frame costs the graphics driver: soft-shadow taps, the shadow
// map's size, smoothed edges and the resolution the 3D scene is drawn at (the
// UI and its text are always drawn at the full resolution). Level 3 is the
// full look; level 0 still draws every piece, only without shadows, at half
// the resolution and at most 40 frames a second, for software renderers.
struct RenderQuality {
    static constexpr int kLowest = 0;
    static constexpr int kHighest = 3;
    // Where the level a player's machine settled on is remembered.
    static constexpr const char* kStoreKey = "render_quality";

    int level = kHighest;
    int shadowGrid = 4;        // taps per side of the soft-shadow filter; 0 = no shadows
    int shadowMapSize = 2048;  // texels per side
    // The scene's edges smoothed by a filter over the finished picture (not
    // the UI's): what 4x multisampling gives, at a small part of its cost.
    // At the full resolution only; a scene drawn smaller is stretched with
    // filtering instead.
    bool smoothEdges = true;
    float resolutionScale = 1;  // of the scene, 0.25..1
    // Frames a second at most, below the display's rate where that is
    // faster; 0 = the display's rate. A software renderer that can barely
    // keep up spends half its processor on the last frames of a second.
    int maxFramesPerSecond = 0;

    // level is clamped to kLowest..kHighest.
    [[nodiscard]] static RenderQuality ForLevel(int level);
    // "lowest", "low", "medium", "high" (or their numbers 0..3); nullopt otherwise.
    [[nodiscard]] static std::optional<int> LevelNamed(std::string_view name);
    [[nodiscard]] static const char* NameOf(int level);
};

}  // namespace engine
