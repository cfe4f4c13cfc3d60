#pragma once

#include <glm/vec3.hpp>
#include <string>

namespace engine {

// Every knob of the bake and of the queries, with its default. World units are
// metres; "cells" are voxels of `cellSize` x `cellHeight`.
struct NavMeshBuildSettings {
    // The agent the mesh is baked for. Walls and obstacles are kept this far away.
    float agentRadius = 0.2f;  // [Limit: >= 2 * cellSize] metres; 0.15 works with the default cells
    float agentHeight = 1.8f;  // [Limit: >= 3 * cellHeight] metres of free space above a floor
    float agentMaxClimb = 0.2f;   // [Limit: >= 0] metres of step an agent walks up
    float agentMaxSlope = 45.0f;  // [Limit: 0..90] degrees

    // Voxels. Fine cells keep narrow office aisles open; tiles keep rebuilds local.
    float cellSize = 0.05f;    // [Limit: > 0] metres, horizontal
    float cellHeight = 0.05f;  // [Limit: > 0] metres, vertical
    float tileSize = 4.0f;     // [Limit: a whole number of cells, >= 16 cells] metres per tile edge
    glm::vec3 origin{0.0f};    // world corner of tile (0, 0); tiles extend both ways from it
    int maxTiles = 1024;       // [Limit: 1..4096] tiles alive at once; the rest of the 22 id bits
                               // go to polygons per tile

    // Polygon shaping.
    float minRegionArea = 0.25f;   // [Limit: >= 0] m²; smaller islands are dropped
    float mergeRegionArea = 1.0f;  // [Limit: >= 0] m²; smaller regions merge into neighbours
    float maxEdgeLength = 0.0f;    // [Limit: >= 0] metres; 0 leaves edges unbounded
    float maxSimplificationError = 1.3f;  // [Limit: >= 0] cells an outline may stray
    int maxVertsPerPoly = 6;              // [Limit: 3..6]
    float detailSampleDistance = 0.3f;   // [Limit: >= 0.9 * cellSize] metres between height samples
    float detailSampleMaxError = 0.05f;  // [Limit: >= 0] metres

    // Queries.
    glm::vec3 searchHalfExtents{0.5f, 1.0f, 0.5f};  // box in which a point is projected on the mesh
    glm::vec3 fallbackHalfExtents{16.0f, 4.0f, 16.0f};  // wider box for a destination off the mesh
    int maxPathPolys = 4096;                            // [Limit: >= 16] polygons along one path
    int maxQueryNodes = 8192;  // [Limit: >= 16, <= 65535] nodes one search may visit

    // Derived cell counts, as Recast wants them.
    [[nodiscard]] int TileCells() const;
    [[nodiscard]] int WalkableRadiusCells() const;
    [[nodiscard]] int WalkableHeightCells() const;
    [[nodiscard]] int WalkableClimbCells() const;
    // Cells of context around a tile, so that erosion at its edge sees its neighbours.
    [[nodiscard]] int BorderCells() const { return WalkableRadiusCells() + 3; }
    [[nodiscard]] float BorderSize() const { return static_cast<float>(BorderCells()) * cellSize; }
    [[nodiscard]] float TileWorldSize() const { return static_cast<float>(TileCells()) * cellSize; }

    // Empty when every limit above holds; otherwise one line naming the field and the rule.
    [[nodiscard]] std::string Validate() const;
};

}  // namespace engine
