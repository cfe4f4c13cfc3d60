#pragma once

#include <optional>
#include <span>
#include <vector>

#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMeshBuildSettings.h"

namespace engine {

// Everything one tile's bake reads, worked out once for every back end: the
// boxes as triangles with their areas, and the voxel configuration in cells.
// The back ends run the same Recast steps on it, so a tile is the same tile
// wherever it is baked.
struct NavTileInput {
    // Recast's area ids: only the top faces of floors are walkable.
    static constexpr unsigned char kWalkableArea = 63;
    static constexpr unsigned char kNullArea = 0;
    // The polygon flag every walkable polygon carries; queries include it.
    static constexpr unsigned short kWalkFlag = 1;

    int tileX = 0;
    int tileZ = 0;

    // Voxel configuration, named and measured as Recast's rcConfig.
    float cs = 0.0f;                  // metres
    float ch = 0.0f;                  // metres
    float walkableSlopeAngle = 0.0f;  // degrees
    int walkableHeight = 0;           // cells
    int walkableClimb = 0;            // cells
    int walkableRadius = 0;           // cells
    int maxEdgeLen = 0;               // cells
    float maxSimplificationError = 0.0f;
    int minRegionArea = 0;    // cells
    int mergeRegionArea = 0;  // cells
    int maxVertsPerPoly = 0;
    int tileSize = 0;                   // cells
    int borderSize = 0;                 // cells
    int width = 0;                      // cells, tile plus both borders
    int height = 0;                     // cells
    float detailSampleDist = 0.0f;      // metres
    float detailSampleMaxError = 0.0f;  // metres
    float bmin[3] = {0.0f, 0.0f, 0.0f};
    float bmax[3] = {0.0f, 0.0f, 0.0f};

    // The agent, in metres, as the tile records it.
    float agentHeight = 0.0f;
    float agentRadius = 0.0f;
    float agentMaxClimb = 0.0f;

    // Floors first (walkableTris of them), then obstacles.
    std::vector<float> verts;          // x, y, z per vertex
    std::vector<int> tris;             // three vertex indices per triangle
    std::vector<unsigned char> areas;  // one per triangle
    int walkableTris = 0;

    [[nodiscard]] int VertexCount() const { return static_cast<int>(verts.size() / 3); }
    [[nodiscard]] int ObstacleTris() const { return static_cast<int>(areas.size()) - walkableTris; }

    // `walkables` and `obstacles` index into `geometry`: the boxes whose bounds touch
    // the tile grown by the settings' border. (tileX, tileZ) is the tile's place on
    // the grid anchored at `settings.origin`. None when nothing is walkable.
    [[nodiscard]] static std::optional<NavTileInput> Make(const NavGeometry& geometry,
                                                          std::span<const int> walkables,
                                                          std::span<const int> obstacles, int tileX,
                                                          int tileZ,
                                                          const NavMeshBuildSettings& settings);

    // World-space bounds of a box, for sorting boxes into tiles.
    static void BoxBounds(const NavBox& box, float outMin[3], float outMax[3]);
};

}  // namespace engine
