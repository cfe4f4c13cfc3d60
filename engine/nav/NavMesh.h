#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMeshBuildSettings.h"

namespace engine {

class NavMeshBackend;

// A Detour polygon id (32 bits on every platform); 0 is none. Valid only for the mesh generation
// that gave it.
using NavPolyRef = std::uint32_t;

// A point on the mesh and the polygon under it.
struct NavPoint {
    glm::vec3 position{0.0f};
    NavPolyRef polyRef = 0;
};

enum class NavPathStatus {
    Complete,  // ends at the requested end point
    Partial,   // ends as near the end as the mesh allows
    Invalid,   // no path: a point was off the mesh or a query failed
};

// A straight path: the corners an agent walks through, start and end included.
struct NavPath {
    std::vector<glm::vec3> points;  // empty when Invalid
    NavPathStatus status = NavPathStatus::Invalid;
    bool partial = false;  // status == Partial

    [[nodiscard]] float Length() const;
    // From Detour's corners, x y z each; Invalid when a corner is not finite.
    [[nodiscard]] static NavPath FromCorners(std::span<const float> xyz, bool partial);
    // The same in place, keeping the memory of `points`.
    void AssignCorners(std::span<const float> xyz, bool partial);
    // Back to Invalid and empty, keeping the memory of `points`.
    void Clear();
};

struct NavRaycastHit {
    bool hit = false;          // a mesh edge stopped the ray before its end
    glm::vec3 position{0.0f};  // where it stopped, or the end
    glm::vec3 normal{0.0f};    // the edge's normal when hit
    float fraction = 1.0f;     // 0..1 along the ray

    // From Detour's answer: t > 1 when nothing stopped the ray.
    [[nodiscard]] static NavRaycastHit FromParameter(glm::vec3 start, glm::vec3 end, float t,
                                                     glm::vec3 normal);
};

struct NavTileCoord {
    int x = 0;
    int z = 0;
    friend bool operator==(NavTileCoord, NavTileCoord) = default;
};

// A tiled navigation mesh. A rebuild bakes only the tiles whose geometry (the
// boxes touching the tile grown by the agent's border) changed since the tile
// was last baked, so growing an office costs by the new ring, not the whole.
//
// Rebuild() bakes at once on the calling thread. BeginRebuild() + Step() spread
// a rebuild over frames: on the desktop a worker thread bakes and Step swaps
// finished tiles in; in the browser, which has no threads, Step bakes and swaps
// them itself. Either way a frame spends about its budget, and until a tile is
// swapped the old one stays, so agents keep walking. Everything but the worker
// runs on the main thread; nothing here is locked against other callers.
//
// The platform's NavMeshBackend does the baking and the queries.
class NavMesh {
public:
    // Throws std::invalid_argument with the settings' validation line.
    explicit NavMesh(const NavMeshBuildSettings& settings = {});
    // With a back end of the caller's (MakeNavMeshBackend's, or one wrapping it).
    NavMesh(const NavMeshBuildSettings& settings, std::unique_ptr<NavMeshBackend> backend);
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    [[nodiscard]] const NavMeshBuildSettings& Settings() const;

    // Bakes every changed tile now; a rebuild in flight is dropped first.
    void Rebuild(const NavGeometry& geometry);
    // Starts baking the changed tiles over the next Steps; a rebuild in flight is
    // dropped (tiles it already swapped in stay). The geometry is copied.
    void BeginRebuild(const NavGeometry& geometry);
    // Swaps baked tiles in (baking them first where there is no worker) until
    // `budgetMicroseconds` is spent, at least one tile per call, so it always
    // progresses. Call once a frame. Returns IsRebuilding().
    bool Step(int budgetMicroseconds = 2000);  // [Limit: >= 0] µs of main-thread time
    // Swaps exactly `tiles` tiles in (fewer at the end), waiting for the worker
    // or baking them here as needed, and completes in the call that swaps the
    // last one: the frame of each swap depends on the frames alone, never on
    // how fast the machine is, so a recorded game replays exactly. Returns
    // IsRebuilding().
    bool StepTiles(int tiles);  // [Limit: >= 1]
    [[nodiscard]] bool IsRebuilding() const;
    // Grows by one each time a rebuild completes (also one that changed nothing).
    [[nodiscard]] std::uint64_t Generation() const;

    // Tiles with polygons in the mesh now.
    [[nodiscard]] int TileCount() const;
    // Tiles swapped by the current or last rebuild, in swap order.
    [[nodiscard]] std::span<const NavTileCoord> LastRebuildTiles() const;
    // Tiles baked over the mesh's life.
    [[nodiscard]] std::uint64_t TilesBuiltTotal() const;
    [[nodiscard]] NavTileCoord TileAt(glm::vec3 point) const;
    // The tile's own square (without the border), y spanning everything.
    void TileBounds(NavTileCoord tile, glm::vec3& outMin, glm::vec3& outMax) const;

    // The mesh point nearest to `point` within the box of `halfExtents` (metres,
    // each > 0) around it, or none.
    [[nodiscard]] std::optional<NavPoint> FindNearest(glm::vec3 point) const;
    [[nodiscard]] std::optional<NavPoint> FindNearest(glm::vec3 point, glm::vec3 halfExtents) const;
    // Projects both ends within the settings' search box, then finds the path.
    [[nodiscard]] NavPath FindPath(glm::vec3 start, glm::vec3 end) const;
    [[nodiscard]] NavPath FindPath(const NavPoint& start, const NavPoint& end) const;
    // The same into `out`, reusing its memory.
    void FindPath(const NavPoint& start, const NavPoint& end, NavPath& out) const;
    // Walks a straight line over the mesh from `start` (projected) towards `end`;
    // none when `start` is off the mesh.
    [[nodiscard]] std::optional<NavRaycastHit> Raycast(glm::vec3 start, glm::vec3 end) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
