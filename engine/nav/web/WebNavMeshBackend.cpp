/*
 * Forwards navigation work to a JavaScript bridge and keeps only integer handles to what lives
 * there. The constructor checks the bridge and creates the mesh; bakes then yield tile handles,
 * Swap gives them to the mesh, and queries run against it. A tile or a bake under way belongs to a
 * small C++ wrapper that releases its handle on destruction, unless the handle was already used
 * up. Query results come back through small float buffers, and FindPath's is a member shared
 * between calls.
 */
#include "engine/nav/web/WebNavMeshBackend.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <stdexcept>

// The bridge's functions, as web/nav/deskbound-nav.mjs publishes them on
// globalThis.DeskboundNav. Arrays go over as views on this module's heap, which
// the bridge copies at once; nothing of ours is kept on the other side.

// clang-format off
EM_JS(int, deskbound_nav_bridge_fields, (), {
    const nav = globalThis.DeskboundNav;
    return nav && nav.version === 1 ? nav.configFields : -1;
});

EM_JS(int, deskbound_nav_create_mesh, (float ox, float oy, float oz, float tileWidth, int maxTiles,
                                       int maxPolys, int maxQueryNodes, int maxPathPolys), {
    return globalThis.DeskboundNav.createMesh(ox, oy, oz, tileWidth, maxTiles, maxPolys,
                                              maxQueryNodes, maxPathPolys);
});

EM_JS(void, deskbound_nav_destroy_mesh, (int mesh), {
    globalThis.DeskboundNav.destroyMesh(mesh);
});

// The typed heap views are indexed by element, so a byte address is shifted right by 2 for 4-byte
// values: address 4096 is element 1024. Areas are single bytes and need no shift. The views are
// made anew on each call, because growing the wasm memory would detach older ones.
EM_JS(int, deskbound_nav_bake_tile, (const float* config, int configCount, const float* verts,
                                     int vertFloats, const int* tris, const unsigned char* areas,
                                     int triCount, int walkableTris), {
    return globalThis.DeskboundNav.bakeTile(
        HEAPF32.subarray(config >> 2, (config >> 2) + configCount),
        HEAPF32.subarray(verts >> 2, (verts >> 2) + vertFloats),
        HEAP32.subarray(tris >> 2, (tris >> 2) + triCount * 3),
        HEAPU8.subarray(areas, areas + triCount), walkableTris);
});

// Takes the same arguments as the one-call bake, but its result names a bake to be stepped, not a
// finished tile.
EM_JS(int, deskbound_nav_bake_begin, (const float* config, int configCount, const float* verts,
                                      int vertFloats, const int* tris, const unsigned char* areas,
                                      int triCount, int walkableTris), {
    return globalThis.DeskboundNav.bakeBegin(
        HEAPF32.subarray(config >> 2, (config >> 2) + configCount),
        HEAPF32.subarray(verts >> 2, (verts >> 2) + vertFloats),
        HEAP32.subarray(tris >> 2, (tris >> 2) + triCount * 3),
        HEAPU8.subarray(areas, areas + triCount), walkableTris);
});

// 0 means more steps remain and a positive result is the finished tile's handle; a negative one
// ends the bake without a tile.
EM_JS(int, deskbound_nav_bake_step, (int bake), {
    return globalThis.DeskboundNav.bakeStep(bake);
});

EM_JS(void, deskbound_nav_bake_cancel, (int bake), {
    globalThis.DeskboundNav.bakeCancel(bake);
});

EM_JS(void, deskbound_nav_free_tile, (int tile), {
    globalThis.DeskboundNav.freeTile(tile);
});

// Tile 0 stands for no tile, which Swap sends when it is given null.
EM_JS(int, deskbound_nav_swap_tile, (int mesh, int x, int z, int tile), {
    return globalThis.DeskboundNav.swapTile(mesh, x, z, tile);
});

EM_JS(int, deskbound_nav_tile_count, (int mesh), {
    return globalThis.DeskboundNav.tileCount(mesh);
});

EM_JS(unsigned, deskbound_nav_find_nearest, (int mesh, float x, float y, float z, float hx, float hy,
                                             float hz, float* out), {
    return globalThis.DeskboundNav.findNearest(mesh, x, y, z, hx, hy, hz,
                                               HEAPF32.subarray(out >> 2, (out >> 2) + 3));
});

// Room for maxPoints corners of three floats each goes over as one view; partial is a view of a
// single int, the second output.
EM_JS(int, deskbound_nav_find_path, (int mesh, unsigned startRef, float sx, float sy, float sz,
                                     unsigned endRef, float ex, float ey, float ez, float* out,
                                     int maxPoints, int* partial), {
    return globalThis.DeskboundNav.findPath(mesh, startRef, sx, sy, sz, endRef, ex, ey, ez,
                                            HEAPF32.subarray(out >> 2, (out >> 2) + maxPoints * 3),
                                            HEAP32.subarray(partial >> 2, (partial >> 2) + 1));
});

// Fills four floats: the parameter along the segment first, then a vector.
EM_JS(int, deskbound_nav_raycast, (int mesh, unsigned startRef, float sx, float sy, float sz,
                                   float ex, float ey, float ez, float* out), {
    return globalThis.DeskboundNav.raycast(mesh, startRef, sx, sy, sz, ex, ey, ez,
                                           HEAPF32.subarray(out >> 2, (out >> 2) + 4));
});
// clang-format on

namespace engine {

namespace {

bool Finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A baked tile held by the bridge until it is swapped in or dropped.
class WebTile final : public NavMeshBackend::Tile {
public:
    explicit WebTile(int handle) : handle(handle) {}
    // Frees only a tile that was never swapped in, since Swap zeroes the handle when it passes the
    // tile on.
    ~WebTile() override {
        if (handle != 0) deskbound_nav_free_tile(handle);
    }
    // A copy would free the same handle twice.
    WebTile(const WebTile&) = delete;
    WebTile& operator=(const WebTile&) = delete;
    int handle;
};

// A bake under way in the bridge, one Recast step per Step.
class WebTileBake final : public NavMeshBackend::TileBake {
public:
    explicit WebTileBake(int handle) : handle_(handle) {}
    // Dropping an unfinished bake cancels it in the bridge. Step clears the handle when the bake
    // ends, so a finished one is not cancelled.
    ~WebTileBake() override {
        if (handle_ > 0) deskbound_nav_bake_cancel(handle_);
    }
    WebTileBake(const WebTileBake&) = delete;
    WebTileBake& operator=(const WebTileBake&) = delete;

    // Returns true once there is nothing left to do. That includes a bake that never started,
    // whose handle is 0 or below, and further calls after the end; neither reaches the bridge.
    bool Step() override {
        if (handle_ <= 0) return true;
        const int result = deskbound_nav_bake_step(handle_);
        if (result == 0) return false;
        // The bake's handle is spent whether or not a tile came out, so it is dropped before the
        // result is looked at.
        handle_ = 0;
        if (result > 0) tile_ = std::make_unique<WebTile>(result);
        return true;
    }
    // Hands the tile over once. Null before the bake ends, after an earlier Take, or when the bake
    // gave no tile.
    std::unique_ptr<NavMeshBackend::Tile> Take() override { return std::move(tile_); }

private:
    int handle_;  // > 0 while under way
    std::unique_ptr<NavMeshBackend::Tile> tile_;
};

// The configuration in the bridge's order (its CONFIG_FIELDS); every count is a
// small integer, exact as a float.
constexpr int kConfigFields = 30;

// The bridge reads these by position alone, so a new value needs its place here, the count above
// and the bridge's order changed together. Too few initialisers would still compile and leave
// zeros at the end.
std::array<float, kConfigFields> PackConfig(const NavTileInput& in) {
    auto f = [](int v) { return static_cast<float>(v); };
    return {in.cs,
            in.ch,
            in.walkableSlopeAngle,
            f(in.walkableHeight),
            f(in.walkableClimb),
            f(in.walkableRadius),
            f(in.maxEdgeLen),
            in.maxSimplificationError,
            f(in.minRegionArea),
            f(in.mergeRegionArea),
            f(in.maxVertsPerPoly),
            f(in.tileSize),
            f(in.borderSize),
            f(in.width),
            f(in.height),
            in.detailSampleDist,
            in.detailSampleMaxError,
            in.bmin[0],
            in.bmin[1],
            in.bmin[2],
            in.bmax[0],
            in.bmax[1],
            in.bmax[2],
            in.agentHeight,
            in.agentRadius,
            in.agentMaxClimb,
            f(in.tileX),
            f(in.tileZ),
            f(NavTileInput::kWalkableArea),
            f(NavTileInput::kWalkFlag)};
}

}  // namespace

std::unique_ptr<NavMeshBackend> MakeNavMeshBackend(const NavMeshBuildSettings& settings) {
    return std::make_unique<WebNavMeshBackend>(settings);
}

WebNavMeshBackend::WebNavMeshBackend(const NavMeshBuildSettings& settings) {
    // Checked before any other bridge call. The result is -1 both when the bridge is absent and
    // when its version is not 1; otherwise it is a field count, which has to match PackConfig.
    const int fields = deskbound_nav_bridge_fields();
    if (fields < 0)
        throw std::runtime_error(
            "navigation: the page did not load nav/deskbound-nav.mjs before the game started");
    if (fields != kConfigFields)
        throw std::runtime_error("navigation: nav/deskbound-nav.mjs is of another version");
    // 32-bit polygon ids, as on the desktop: tile bits + polygon bits stay within 22.
    const int tileBits =
        std::bit_width(std::bit_ceil(static_cast<unsigned>(settings.maxTiles))) - 1;
    // The tile count is rounded up to a power of two and its bits are taken from the 22. For
    // maxTiles 100 that is 128, so 7 bits, leaving 15 for polygons: 32768 per tile.
    mesh_ = deskbound_nav_create_mesh(
        settings.origin.x, settings.origin.y, settings.origin.z, settings.TileWorldSize(),
        settings.maxTiles, 1 << (22 - tileBits), settings.maxQueryNodes, settings.maxPathPolys);
    if (mesh_ <= 0)
        throw std::invalid_argument("NavMeshBuildSettings: Detour refused the mesh parameters");
    // A corridor of n polygons has n - 1 shared edges, so with its start and end it bends at n + 1
    // points at most. For 256 polygons that is 257 corners, or 771 floats.
    straight_.resize(static_cast<size_t>(settings.maxPathPolys + 1) * 3);
}

// The constructor throws unless the handle is positive, so there is a mesh to destroy here.
WebNavMeshBackend::~WebNavMeshBackend() {
    deskbound_nav_destroy_mesh(mesh_);
}

// Runs the whole bake in one blocking call. The vertex size passed is a count of floats, while the
// triangle count comes from areas, which holds one entry per triangle. Null means no tile came
// out, with no word on whether the bake failed or the tile was empty.
std::unique_ptr<NavMeshBackend::Tile> WebNavMeshBackend::Bake(const NavTileInput& in) const {
    const std::array<float, kConfigFields> config = PackConfig(in);
    const int handle = deskbound_nav_bake_tile(
        config.data(), kConfigFields, in.verts.data(), static_cast<int>(in.verts.size()),
        in.tris.data(), in.areas.data(), static_cast<int>(in.areas.size()), in.walkableTris);
    if (handle <= 0) return nullptr;
    return std::make_unique<WebTile>(handle);
}

std::unique_ptr<NavMeshBackend::TileBake> WebNavMeshBackend::BeginBake(
    const NavTileInput& in) const {
    const std::array<float, kConfigFields> config = PackConfig(in);
    const int handle = deskbound_nav_bake_begin(
        config.data(), kConfigFields, in.verts.data(), static_cast<int>(in.verts.size()),
        in.tris.data(), in.areas.data(), static_cast<int>(in.areas.size()), in.walkableTris);
    // Never null, even if the bridge refused to start: such a bake reports itself done on the
    // first Step and Take then gives null.
    return std::make_unique<WebTileBake>(handle);
}

bool WebNavMeshBackend::Swap(NavTileCoord coord, std::unique_ptr<Tile> tile) {
    int handle = 0;
    if (tile) {
        // The cast is unchecked, so the tile has to come from this backend's own Bake or
        // BeginBake.
        WebTile& web = static_cast<WebTile&>(*tile);
        handle = web.handle;
        web.handle = 0;  // the bridge uses it up, added or not
    }
    // Only a result of exactly 1 counts as success. A tile that was refused is gone all the same,
    // and the caller has to bake again.
    return deskbound_nav_swap_tile(mesh_, coord.x, coord.z, handle) == 1;
}

int WebNavMeshBackend::TileCount() const {
    return deskbound_nav_tile_count(mesh_);
}

std::optional<NavPoint> WebNavMeshBackend::FindNearest(glm::vec3 point,
                                                       glm::vec3 halfExtents) const {
    float out[3] = {point.x, point.y, point.z};
    const NavPolyRef ref = deskbound_nav_find_nearest(
        mesh_, point.x, point.y, point.z, halfExtents.x, halfExtents.y, halfExtents.z, out);
    // 0 is Detour's null polygon: nothing was found within the box.
    if (ref == 0) return std::nullopt;
    const glm::vec3 position{out[0], out[1], out[2]};
    // A NaN or infinite position would spread into later queries, so it counts as not found.
    if (!Finite(position)) return std::nullopt;
    return NavPoint{position, ref};
}

// Writes its corners into straight_ although the method is const, so two calls on one backend must
// not overlap.
NavPath WebNavMeshBackend::FindPath(const NavPoint& start, const NavPoint& end) const {
    int partial = 0;
    const int maxPoints = static_cast<int>(straight_.size() / 3);
    const int corners = deskbound_nav_find_path(
        mesh_, start.polyRef, start.position.x, start.position.y, start.position.z, end.polyRef,
        end.position.x, end.position.y, end.position.z, straight_.data(), maxPoints, &partial);
    // Covers a path not found and also a count beyond the buffer, which would make the span below
    // read past its end.
    if (corners <= 0 || corners > maxPoints) return {};

    return NavPath::FromCorners(
        std::span<const float>(straight_.data(), static_cast<size_t>(corners) * 3), partial != 0);
}

std::optional<NavRaycastHit> WebNavMeshBackend::Raycast(const NavPoint& start,
                                                        glm::vec3 end) const {
    float out[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (deskbound_nav_raycast(mesh_, start.polyRef, start.position.x, start.position.y,
                              start.position.z, end.x, end.y, end.z, out) == 0)
        return std::nullopt;
    // The first float is a fraction of the way from start to end, so both points are needed to
    // turn it into a hit.
    return NavRaycastHit::FromParameter(start.position, end, out[0], {out[1], out[2], out[3]});
}

}  // namespace engine
