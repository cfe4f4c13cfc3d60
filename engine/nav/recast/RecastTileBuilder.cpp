/*
 * Runs one tile's triangles through the Recast pipeline in a fixed order: rasterise, filter,
 * compact, erode, split into regions, trace contours, build polygons and detail, then pack the
 * result as Detour tile data. Each stage reads what earlier ones produced, so the steps can't be
 * reordered freely. Intermediates sit in unique_ptrs whose deleters call the matching Recast free
 * function, so an early return releases whatever was built. A failed stage and a tile with nothing
 * to walk on both come back as empty Data.
 */
#include "engine/nav/recast/RecastTileBuilder.h"

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

namespace engine {

// Detour allocates the tile data through its own allocator, so it has to go back through dtFree
// and not delete.
void RecastTileBuilder::Data::Free::operator()(unsigned char* data) const {
    dtFree(data);
}

namespace {

// Area ids from the input reach Recast unconverted, so a mismatch has to stop the build here.
static_assert(NavTileInput::kWalkableArea == RC_WALKABLE_AREA);
static_assert(NavTileInput::kNullArea == RC_NULL_AREA);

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

}  // namespace

RecastTileBuilder::Data RecastTileBuilder::Build(const NavTileInput& in) {
    rcConfig cfg{};
    cfg.cs = in.cs;
    cfg.ch = in.ch;
    cfg.walkableSlopeAngle = in.walkableSlopeAngle;
    cfg.walkableHeight = in.walkableHeight;
    cfg.walkableClimb = in.walkableClimb;
    cfg.walkableRadius = in.walkableRadius;
    cfg.maxEdgeLen = in.maxEdgeLen;
    cfg.maxSimplificationError = in.maxSimplificationError;
    cfg.minRegionArea = in.minRegionArea;
    cfg.mergeRegionArea = in.mergeRegionArea;
    cfg.maxVertsPerPoly = in.maxVertsPerPoly;
    cfg.tileSize = in.tileSize;
    cfg.borderSize = in.borderSize;
    cfg.width = in.width;
    cfg.height = in.height;
    cfg.detailSampleDist = in.detailSampleDist;
    cfg.detailSampleMaxError = in.detailSampleMaxError;
    rcVcopy(cfg.bmin, in.bmin);
    rcVcopy(cfg.bmax, in.bmax);

    // False turns off Recast's logging and timers; failures are known only from the return values.
    rcContext ctx(false);
    std::unique_ptr<rcHeightfield, HeightfieldFree> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch))
        return {};
    const int nverts = in.VertexCount();
    // Floors first, with the usual merge so touching floor pieces stay walkable;
    // obstacles after them with no merge, so that even a low obstacle cuts.
    if (!rcRasterizeTriangles(&ctx, in.verts.data(), nverts, in.tris.data(), in.areas.data(),
                              in.walkableTris, *solid, cfg.walkableClimb))
        return {};
    // Both batches share one vertex array, and the obstacles follow the walkable triangles. With
    // 10 walkable triangles, the obstacle indices start at tris[30] and their areas at areas[10].
    const size_t walkTris = static_cast<size_t>(in.walkableTris);
    if (in.ObstacleTris() > 0 &&
        !rcRasterizeTriangles(&ctx, in.verts.data(), nverts, in.tris.data() + walkTris * 3,
                              in.areas.data() + walkTris, in.ObstacleTris(), *solid, 0))
        return {};
    // These clear the walkable mark on spans at ledges or without headroom. They have to run
    // before the compact field is built, since that takes over just the spans still marked
    // walkable.
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactFree> chf(rcAllocCompactHeightfield());
    if (!chf ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return {};
    // Later stages read the compact field alone, so the voxels are freed early to lower peak
    // memory.
    solid.reset();
    // Shrinks the floor by the agent's radius, so a path can treat the agent as a point. It comes
    // before the distance field, from which the regions are grown.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return {};
    if (!rcBuildDistanceField(&ctx, *chf)) return {};
    if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
        return {};

    std::unique_ptr<rcContourSet, ContoursFree> contours(rcAllocContourSet());
    if (!contours ||
        !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return {};
    // Nothing walkable survived: an ordinary outcome for a tile, reported as empty data just like
    // a failure.
    if (contours->nconts == 0) return {};

    std::unique_ptr<rcPolyMesh, PolyMeshFree> mesh(rcAllocPolyMesh());
    if (!mesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *mesh)) return {};
    if (mesh->npolys == 0) return {};
    std::unique_ptr<rcPolyMeshDetail, DetailFree> detail(rcAllocPolyMeshDetail());
    if (!detail || !rcBuildPolyMeshDetail(&ctx, *mesh, *chf, cfg.detailSampleDist,
                                          cfg.detailSampleMaxError, *detail))
        return {};
    // Detour's query filter passes a polygon only if it shares a flag bit with the filter, so a
    // polygon left at 0 can't be walked.
    for (int i = 0; i < mesh->npolys; ++i)
        mesh->flags[i] = mesh->areas[i] == RC_WALKABLE_AREA ? NavTileInput::kWalkFlag : 0;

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
    // World units here, whereas the Recast configuration holds the same three measures in voxels.
    params.walkableHeight = in.agentHeight;
    params.walkableRadius = in.agentRadius;
    params.walkableClimb = in.agentMaxClimb;
    params.tileX = in.tileX;
    // Detour's tile grid lies on the ground plane, so its y is the world's z.
    params.tileY = in.tileZ;
    params.tileLayer = 0;
    // The mesh's own bounds, not the input's: Recast has taken the border off them, and the
    // vertices are stored relative to this corner.
    rcVcopy(params.bmin, mesh->bmin);
    rcVcopy(params.bmax, mesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) return {};
    // The buffer now belongs to the caller, so it goes straight into the owning pointer.
    Data out;
    out.bytes.reset(data);
    out.size = size;
    return out;
}

}  // namespace engine
