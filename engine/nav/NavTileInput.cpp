#include "engine/nav/NavTileInput.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The eight corners of a box, in the order the face table below expects:
// bit 0 picks +x, bit 1 +y, bit 2 +z (in the box's own frame).
void BoxCorners(const NavBox& box, float out[8][3]) {
    const float yaw = box.yawDegrees * 3.14159265358979f / 180.0f;
    const float c = std::cos(yaw), s = std::sin(yaw);
    for (int i = 0; i < 8; ++i) {
        const float lx = (i & 1) ? box.halfExtents.x : -box.halfExtents.x;
        const float ly = (i & 2) ? box.halfExtents.y : -box.halfExtents.y;
        const float lz = (i & 4) ? box.halfExtents.z : -box.halfExtents.z;
        // Turning about +y by yaw: +x goes towards -z for a positive angle.
        out[i][0] = box.center.x + c * lx + s * lz;
        out[i][1] = box.center.y + ly;
        out[i][2] = box.center.z - s * lx + c * lz;
    }
}

// Twelve triangles; the first two are the top face, wound so that its normal
// points up (Recast's convention).
constexpr int kBoxTris[12][3] = {
    {2, 6, 7}, {2, 7, 3},  // top (+y)
    {0, 1, 5}, {0, 5, 4},  // bottom
    {0, 4, 6}, {0, 6, 2},  // -x
    {1, 3, 7}, {1, 7, 5},  // +x
    {0, 2, 3}, {0, 3, 1},  // -z
    {4, 5, 7}, {4, 7, 6},  // +z
};

void AppendBox(const NavBox& box, bool walkable, std::vector<float>& verts, std::vector<int>& tris,
               std::vector<unsigned char>& areas) {
    float corners[8][3];
    BoxCorners(box, corners);
    const int base = static_cast<int>(verts.size() / 3);
    for (auto& corner : corners) verts.insert(verts.end(), corner, corner + 3);
    for (int t = 0; t < 12; ++t) {
        for (int k : kBoxTris[t]) tris.push_back(base + k);
        areas.push_back(walkable && t < 2 ? NavTileInput::kWalkableArea : NavTileInput::kNullArea);
    }
}

}  // namespace

void NavTileInput::BoxBounds(const NavBox& box, float outMin[3], float outMax[3]) {
    float corners[8][3];
    BoxCorners(box, corners);
    for (int a = 0; a < 3; ++a) {
        outMin[a] = corners[0][a];
        outMax[a] = corners[0][a];
    }
    for (auto& corner : corners) {
        for (int a = 0; a < 3; ++a) {
            outMin[a] = std::min(outMin[a], corner[a]);
            outMax[a] = std::max(outMax[a], corner[a]);
        }
    }
}

std::optional<NavTileInput> NavTileInput::Make(const NavGeometry& geometry,
                                               std::span<const int> walkables,
                                               std::span<const int> obstacles, int tileX, int tileZ,
                                               const NavMeshBuildSettings& settings) {
    if (walkables.empty()) return std::nullopt;

    NavTileInput in;
    in.tileX = tileX;
    in.tileZ = tileZ;
    in.cs = settings.cellSize;
    in.ch = settings.cellHeight;
    in.walkableSlopeAngle = settings.agentMaxSlope;
    in.walkableHeight = settings.WalkableHeightCells();
    in.walkableClimb = settings.WalkableClimbCells();
    in.walkableRadius = settings.WalkableRadiusCells();
    in.maxEdgeLen = static_cast<int>(settings.maxEdgeLength / settings.cellSize);
    in.maxSimplificationError = settings.maxSimplificationError;
    const float cellArea = settings.cellSize * settings.cellSize;
    in.minRegionArea = static_cast<int>(settings.minRegionArea / cellArea);
    in.mergeRegionArea = static_cast<int>(settings.mergeRegionArea / cellArea);
    in.maxVertsPerPoly = settings.maxVertsPerPoly;
    in.tileSize = settings.TileCells();
    in.borderSize = settings.BorderCells();
    in.width = in.tileSize + 2 * in.borderSize;
    in.height = in.width;
    in.detailSampleDist = settings.detailSampleDistance;
    in.detailSampleMaxError = settings.detailSampleMaxError;
    in.agentHeight = settings.agentHeight;
    in.agentRadius = settings.agentRadius;
    in.agentMaxClimb = settings.agentMaxClimb;

    const float tile = settings.TileWorldSize();
    const float border = settings.BorderSize();
    in.bmin[0] = settings.origin.x + static_cast<float>(tileX) * tile - border;
    in.bmin[2] = settings.origin.z + static_cast<float>(tileZ) * tile - border;
    in.bmax[0] = in.bmin[0] + tile + 2.0f * border;
    in.bmax[2] = in.bmin[2] + tile + 2.0f * border;

    in.verts.reserve((walkables.size() + obstacles.size()) * 24);
    for (int i : walkables)
        AppendBox(geometry.walkables[static_cast<size_t>(i)], true, in.verts, in.tris, in.areas);
    in.walkableTris = static_cast<int>(in.areas.size());
    for (int i : obstacles)
        AppendBox(geometry.obstacles[static_cast<size_t>(i)], false, in.verts, in.tris, in.areas);

    // Heights are quantised from the origin's level in every tile, so that the
    // vertices on a shared tile edge agree. The hair below a whole cell keeps a
    // floor at a cell boundary from rounding up a whole cell above itself.
    float minY = in.verts[1], maxY = in.verts[1];
    for (size_t i = 1; i < in.verts.size(); i += 3) {
        minY = std::min(minY, in.verts[i]);
        maxY = std::max(maxY, in.verts[i]);
    }
    in.bmin[1] = settings.origin.y + std::floor((minY - settings.origin.y) / in.ch) * in.ch -
                 in.ch + 0.01f * in.ch;
    in.bmax[1] = maxY + in.ch;
    return in;
}

}  // namespace engine
