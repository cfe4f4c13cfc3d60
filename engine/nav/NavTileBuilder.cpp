/*
 * Turns the boxes touching one tile into a block of Detour tile data. Boxes become triangles,
 * Recast voxelises them and reduces the voxels step by step to regions, contours and polygons, and
 * Detour packs the result. Each step reads what the one before it made, so their order is fixed. A
 * tile with no ground and a step that fails both come back as empty data, so a caller cannot tell
 * them apart.
 */
#include "engine/nav/NavTileBuilder.h"

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

// Defined here so that the header needs no Detour include.
void NavTileData::Free::operator()(unsigned char* data) const {
    dtFree(data);
}

namespace {

// These deleters tie each Recast object to a unique_ptr, so the many early returns in Build free
// whatever exists by then.
struct HeightfieldFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactFree {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContoursFree {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshFree {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailFree {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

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
    // Indices in kBoxTris are local to a box, so they are shifted past the vertices already
    // stored: for the third box base is 16, and {2, 6, 7} becomes 18, 22, 23.
    const int base = static_cast<int>(verts.size() / 3);
    for (auto& corner : corners) verts.insert(verts.end(), corner, corner + 3);
    for (int t = 0; t < 12; ++t) {
        for (int k : kBoxTris[t]) tris.push_back(base + k);
        // Sides and undersides are rasterised too, but as null area: they fill space without
        // becoming ground.
        areas.push_back(walkable && t < 2 ? RC_WALKABLE_AREA : RC_NULL_AREA);
    }
}

// Detour's filter passes a polygon only if it shares a flag bit with the filter's include mask, so
// walkable polygons need a nonzero flag.
constexpr unsigned short kWalkFlag = 1;

}  // namespace

void NavTileBuilder::BoxBounds(const NavBox& box, float outMin[3], float outMax[3]) {
    float corners[8][3];
    BoxCorners(box, corners);
    // Seeded from a real corner, then widened by all eight, because a turned box reaches further
    // than its half extents: 1 by 1 at 45 degrees reaches about 1.41 along x and z.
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

NavTileData NavTileBuilder::Build(const NavGeometry& geometry, std::span<const int> walkables,
                                  std::span<const int> obstacles, int tileX, int tileZ,
                                  const NavMeshBuildSettings& settings) {
    // Obstacles alone give no ground. Returning here also guarantees at least one vertex for the
    // height scan below, which reads verts[1] unconditionally.
    if (walkables.empty()) return {};

    rcConfig cfg{};
    cfg.cs = settings.cellSize;
    cfg.ch = settings.cellHeight;
    cfg.walkableSlopeAngle = settings.agentMaxSlope;
    cfg.walkableHeight = settings.WalkableHeightCells();
    cfg.walkableClimb = settings.WalkableClimbCells();
    cfg.walkableRadius = settings.WalkableRadiusCells();
    cfg.maxEdgeLen = static_cast<int>(settings.maxEdgeLength / settings.cellSize);
    cfg.maxSimplificationError = settings.maxSimplificationError;
    const float cellArea = settings.cellSize * settings.cellSize;
    // Square metres to cells, with the fraction dropped: at a cell size of 0.25 a cell covers
    // 0.0625, so an area of 2 is 32 cells and 0.3 is 4.
    cfg.minRegionArea = static_cast<int>(settings.minRegionArea / cellArea);
    cfg.mergeRegionArea = static_cast<int>(settings.mergeRegionArea / cellArea);
    cfg.maxVertsPerPoly = settings.maxVertsPerPoly;
    cfg.tileSize = settings.TileCells();
    cfg.borderSize = settings.BorderCells();
    cfg.width = cfg.tileSize + 2 * cfg.borderSize;
    cfg.height = cfg.width;
    cfg.detailSampleDist = settings.detailSampleDistance;
    cfg.detailSampleMaxError = settings.detailSampleMaxError;

    const float tile = settings.TileWorldSize();
    const float border = settings.BorderSize();
    // The box covers the tile plus a border on each side. With origin 0, a 16 m tile, a 1.5 m
    // border and tileX 2, x runs from 30.5 to 49.5 around the tile's own 32 to 48.
    cfg.bmin[0] = settings.origin.x + static_cast<float>(tileX) * tile - border;
    cfg.bmin[2] = settings.origin.z + static_cast<float>(tileZ) * tile - border;
    cfg.bmax[0] = cfg.bmin[0] + tile + 2.0f * border;
    cfg.bmax[2] = cfg.bmin[2] + tile + 2.0f * border;

    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    // Eight corners of three floats per box.
    verts.reserve((walkables.size() + obstacles.size()) * 24);
    for (int i : walkables)
        AppendBox(geometry.walkables[static_cast<size_t>(i)], true, verts, tris, areas);
    // There is one area per triangle, so this is the floor triangle count and the point where
    // obstacle triangles start.
    const size_t walkTris = areas.size();
    for (int i : obstacles)
        AppendBox(geometry.obstacles[static_cast<size_t>(i)], false, verts, tris, areas);

    // Heights are quantised from the origin's level in every tile, so that the
    // vertices on a shared tile edge agree. The hair below a whole cell keeps a
    // floor at a cell boundary from rounding up a whole cell above itself.
    float minY = verts[1], maxY = verts[1];
    for (size_t i = 1; i < verts.size(); i += 3) {
        minY = std::min(minY, verts[i]);
        maxY = std::max(maxY, verts[i]);
    }
    // With origin 0, cells 0.2 high and a box from -0.5 to 0, this gives -0.6 - 0.2 + 0.002 =
    // -0.798. The top at 0 is then 3.99 cells up and rounds to 4, which puts the floor at 0.002.
    cfg.bmin[1] = settings.origin.y + std::floor((minY - settings.origin.y) / cfg.ch) * cfg.ch -
                  cfg.ch + 0.01f * cfg.ch;
    cfg.bmax[1] = maxY + cfg.ch;

    // False turns off Recast's logging and timers.
    rcContext ctx(false);
    std::unique_ptr<rcHeightfield, HeightfieldFree> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch))
        return {};
    const int nverts = static_cast<int>(verts.size() / 3);
    // Floors first, with the usual merge so touching floor pieces stay walkable;
    // obstacles after them with no merge, so that even a low obstacle cuts.
    if (!rcRasterizeTriangles(&ctx, verts.data(), nverts, tris.data(), areas.data(),
                              static_cast<int>(walkTris), *solid, cfg.walkableClimb))
        return {};
    // Obstacle indices still count from the first vertex, so the whole vertex array is passed
    // again and only the triangle and area pointers move: after two floors, by 72 indices and 24
    // areas.
    const size_t obstacleTris = areas.size() - walkTris;
    if (obstacleTris > 0 &&
        !rcRasterizeTriangles(&ctx, verts.data(), nverts, tris.data() + walkTris * 3,
                              areas.data() + walkTris, static_cast<int>(obstacleTris), *solid, 0))
        return {};
    // Both filters unmark spans, at drops higher than the climb and under ceilings too low to
    // stand beneath. They must run before the compact heightfield is built, since that keeps only
    // the spans still walkable.
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactFree> chf(rcAllocCompactHeightfield());
    if (!chf ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return {};
    // Nothing below reads the solid voxels, so their memory goes back before the later steps
    // allocate.
    solid.reset();
    // Pulls the ground back from walls and drops by the agent's radius, so that a path for the
    // agent's centre leaves room for its body.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return {};
    if (!rcBuildDistanceField(&ctx, *chf)) return {};
    // Needs the distance field from the step above. Cells in the border are kept out of the
    // regions; they are there so that erosion near the tile's edge sees what lies beyond it.
    if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
        return {};

    std::unique_ptr<rcContourSet, ContoursFree> contours(rcAllocContourSet());
    if (!contours ||
        !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return {};
    // Not an error: obstacles or erosion can use up all the floor.
    if (contours->nconts == 0) return {};

    std::unique_ptr<rcPolyMesh, PolyMeshFree> mesh(rcAllocPolyMesh());
    if (!mesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *mesh)) return {};
    if (mesh->npolys == 0) return {};
    std::unique_ptr<rcPolyMeshDetail, DetailFree> detail(rcAllocPolyMeshDetail());
    if (!detail || !rcBuildPolyMeshDetail(&ctx, *mesh, *chf, cfg.detailSampleDist,
                                          cfg.detailSampleMaxError, *detail))
        return {};
    // Recast leaves the flags for the caller to fill in.
    for (int i = 0; i < mesh->npolys; ++i)
        mesh->flags[i] = mesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams params{};
    params.verts = mesh->verts;
    params.vertCount = mesh->nverts;
    params.polys = mesh->polys;
    params.polyAreas = mesh->areas;
    params.polyFlags = mesh->flags;
    params.polyCount = mesh->npolys;
    params.nvp = mesh->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // The agent's sizes go in as metres here, not as the cell counts used for the voxels.
    params.walkableHeight = settings.agentHeight;
    params.walkableRadius = settings.agentRadius;
    params.walkableClimb = settings.agentMaxClimb;
    params.tileX = tileX;
    // Detour calls the second grid axis y; here it is the world's z.
    params.tileY = tileZ;
    params.tileLayer = 0;
    // Taken from the mesh and not from cfg, because Recast has already removed the border from
    // these bounds.
    rcVcopy(params.bmin, mesh->bmin);
    rcVcopy(params.bmax, mesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) return {};
    NavTileData out;
    // Ownership of Detour's block passes to the result here.
    out.data.reset(data);
    out.size = size;
    return out;
}

}  // namespace engine
