#pragma once

#include <memory>
#include <span>

#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMeshBuildSettings.h"

namespace engine {

// Detour tile data, allocated by Detour and freed with dtFree.
struct NavTileData {
    struct Free {
        void operator()(unsigned char* data) const;
    };
    std::unique_ptr<unsigned char, Free> data;
    int size = 0;  // bytes

    [[nodiscard]] bool Empty() const { return data == nullptr; }
};

// Bakes one tile of a tiled mesh (Recast voxels -> polygons -> Detour tile data).
// Reads only its arguments, so tiles can be baked on any thread.
class NavTileBuilder {
public:
    // `walkables` and `obstacles` index into `geometry`: the boxes whose bounds touch
    // the tile grown by the settings' border. (tileX, tileZ) is the tile's place on
    // the grid anchored at `settings.origin`. Empty data when nothing is walkable.
    [[nodiscard]] static NavTileData Build(const NavGeometry& geometry,
                                           std::span<const int> walkables,
                                           std::span<const int> obstacles, int tileX, int tileZ,
                                           const NavMeshBuildSettings& settings);

    // World-space bounds of a box, for sorting boxes into tiles.
    static void BoxBounds(const NavBox& box, float outMin[3], float outMax[3]);
};

}  // namespace engine
