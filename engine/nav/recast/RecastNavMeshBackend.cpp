/*
 * Keeps one Detour mesh, a query object bound to it and a filter, and implements the
 * NavMeshBackend operations on them. Bake turns a tile input into Detour bytes without touching
 * the mesh; Swap then hands those bytes to the mesh, which owns them from there on. Queries start
 * from polygon ids that FindNearest returned, and replacing a tile makes the ids of its old
 * polygons stale. FindPath and Raycast write into the same scratch buffers although they are
 * const, so two of them must not run at once on one back end.
 */
#include "engine/nav/recast/RecastNavMeshBackend.h"

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/DetourStatus.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>
#include <type_traits>

#include "engine/nav/recast/RecastTileBuilder.h"

namespace engine {

// polys_ is a vector of unsigned int handed straight to Detour, and the constructor splits a
// 32-bit id, so a build with 64-bit ids has to stop here.
static_assert(std::is_same_v<dtPolyRef, NavPolyRef>,
              "Detour must be built with 32-bit polygon ids");
static_assert(std::is_same_v<dtPolyRef, unsigned int>);

namespace {

bool Finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The concrete type behind every Tile from Bake. Swap downcasts to it unchecked, so a tile of
// another back end must not be passed there.
class RecastTile final : public NavMeshBackend::Tile {
public:
    explicit RecastTile(RecastTileBuilder::Data data) : data(std::move(data)) {}
    RecastTileBuilder::Data data;
};

}  // namespace

std::unique_ptr<NavMeshBackend> MakeNavMeshBackend(const NavMeshBuildSettings& settings) {
    return std::make_unique<RecastNavMeshBackend>(settings);
}

void RecastNavMeshBackend::DetourMeshFree::operator()(dtNavMesh* p) const {
    dtFreeNavMesh(p);
}
void RecastNavMeshBackend::DetourQueryFree::operator()(dtNavMeshQuery* p) const {
    dtFreeNavMeshQuery(p);
}

RecastNavMeshBackend::RecastNavMeshBackend(const NavMeshBuildSettings& settings)
    : mesh_(dtAllocNavMesh()),
      query_(dtAllocNavMeshQuery()),
      filter_(std::make_unique<dtQueryFilter>()) {
    if (!mesh_ || !query_) throw std::bad_alloc();

    // 32-bit polygon ids: tile bits + polygon bits stay within 22, salt keeps 10.
    const int tileBits =
        std::bit_width(std::bit_ceil(static_cast<unsigned>(settings.maxTiles))) - 1;
    dtNavMeshParams params{};
    params.orig[0] = settings.origin.x;
    params.orig[1] = settings.origin.y;
    params.orig[2] = settings.origin.z;
    params.tileWidth = settings.TileWorldSize();
    params.tileHeight = settings.TileWorldSize();
    params.maxTiles = settings.maxTiles;
    // With maxTiles 1024, tileBits is 10 and a tile may hold 1 << 12 = 4096 polygons; 1000 tiles
    // round up to the same split, while 4096 tiles leave 1024 polygons each.
    params.maxPolys = 1 << (22 - tileBits);
    maxPolysPerTile_ = params.maxPolys;
    // The mesh comes first: the query keeps a pointer to it, and || skips the query's init when
    // the mesh's has failed.
    if (dtStatusFailed(mesh_->init(&params)) ||
        dtStatusFailed(query_->init(mesh_.get(), settings.maxQueryNodes)))
        throw std::invalid_argument("NavMeshBuildSettings: Detour refused the mesh parameters");
    polys_.resize(static_cast<size_t>(settings.maxPathPolys));
    // A path of n polygons crosses n - 1 shared edges; with the start and the end that makes up to
    // n + 1 corners, three floats each.
    straight_.resize(static_cast<size_t>(settings.maxPathPolys + 1) * 3);
}

// Defined here because the header only forward-declares dtQueryFilter, and its unique_ptr needs
// the full type to delete it.
RecastNavMeshBackend::~RecastNavMeshBackend() = default;

std::unique_ptr<NavMeshBackend::Tile> RecastNavMeshBackend::Bake(const NavTileInput& input) const {
    RecastTileBuilder::Data data = RecastTileBuilder::Build(input);
    if (data.Empty()) return nullptr;
    return std::make_unique<RecastTile>(std::move(data));
}

bool RecastNavMeshBackend::Swap(NavTileCoord coord, std::unique_ptr<Tile> tile) {
    // The old tile goes first since Detour refuses to add onto an occupied place. A tile refused
    // further down therefore leaves a hole, not the old tile.
    if (dtTileRef old = mesh_->getTileRefAt(coord.x, coord.z, 0)) {
        if (dtStatusSucceed(mesh_->removeTile(old, nullptr, nullptr))) --tileCount_;
    }
    if (!tile) return true;  // nothing to add is a success too
    RecastTileBuilder::Data& data = static_cast<RecastTile&>(*tile).data;
    // A tile with more polygons than its id bits can name would alias its
    // neighbours' ids; it stays out instead.
    if (reinterpret_cast<const dtMeshHeader*>(data.bytes.get())->polyCount > maxPolysPerTile_)
        return false;
    // Detour takes the place from the tile's own header, not from `coord`, so the two must agree.
    const dtStatus status =
        mesh_->addTile(data.bytes.get(), data.size, DT_TILE_FREE_DATA, 0, nullptr);
    // On failure Detour has not taken the bytes, so they are still freed along with `tile`.
    if (dtStatusFailed(status)) return false;
    data.bytes.release();  // the mesh owns it now
    ++tileCount_;
    return true;
}

std::optional<NavPoint> RecastNavMeshBackend::FindNearest(glm::vec3 point,
                                                          glm::vec3 halfExtents) const {
    dtPolyRef ref = 0;
    float nearest[3] = {point.x, point.y, point.z};
    const dtStatus status =
        query_->findNearestPoly(&point.x, &halfExtents.x, filter_.get(), &ref, nearest);
    // Detour reports success with a zero ref when no polygon lies in the box, so the status alone
    // is not enough.
    if (dtStatusFailed(status) || ref == 0) return std::nullopt;
    const glm::vec3 position{nearest[0], nearest[1], nearest[2]};
    if (!Finite(position)) return std::nullopt;
    return NavPoint{position, ref};
}

NavPath RecastNavMeshBackend::FindPath(const NavPoint& start, const NavPoint& end) const {
    NavPath path;
    FindPath(start, end, path);
    return path;
}

void RecastNavMeshBackend::FindPath(const NavPoint& start, const NavPoint& end,
                                    NavPath& out) const {
    // Cleared before any check, so each early return leaves no corners from an earlier query in a
    // reused path.
    out.Clear();
    if (!mesh_->isValidPolyRef(start.polyRef) || !mesh_->isValidPolyRef(end.polyRef)) return;

    int count = 0;
    dtStatus status =
        query_->findPath(start.polyRef, end.polyRef, &start.position.x, &end.position.x,
                         filter_.get(), polys_.data(), &count, static_cast<int>(polys_.size()));
    if (dtStatusFailed(status) || count <= 0) return;
    // Detour also succeeds when the end can't be reached, returning the way to the polygon closest
    // to it. This is worked out before `status` is overwritten by the next call.
    bool partial = dtStatusDetail(status, DT_PARTIAL_RESULT) ||
                   dtStatusDetail(status, DT_BUFFER_TOO_SMALL) ||
                   polys_[static_cast<size_t>(count - 1)] != end.polyRef;

    int corners = 0;
    status = query_->findStraightPath(&start.position.x, &end.position.x, polys_.data(), count,
                                      straight_.data(), nullptr, nullptr, &corners,
                                      static_cast<int>(straight_.size() / 3), 0);
    if (dtStatusFailed(status) || corners <= 0) return;
    partial = partial || dtStatusDetail(status, DT_BUFFER_TOO_SMALL);

    out.AssignCorners(std::span<const float>(straight_.data(), static_cast<size_t>(corners) * 3),
                      partial);
}

std::optional<NavRaycastHit> RecastNavMeshBackend::Raycast(const NavPoint& start,
                                                           glm::vec3 end) const {
    float t = 0.0f;
    float normal[3] = {0.0f, 0.0f, 0.0f};
    int count = 0;
    const dtStatus status =
        query_->raycast(start.polyRef, &start.position.x, &end.x, filter_.get(), &t, normal,
                        polys_.data(), &count, static_cast<int>(polys_.size()));
    // A stale start polygon fails here. The visited polygons in polys_ are not read; only t and
    // the normal go into the result.
    if (dtStatusFailed(status)) return std::nullopt;
    return NavRaycastHit::FromParameter(start.position, end, t, {normal[0], normal[1], normal[2]});
}

}  // namespace engine
