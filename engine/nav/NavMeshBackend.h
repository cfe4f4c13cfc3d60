#pragma once

#include <glm/vec3.hpp>
#include <memory>
#include <optional>

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuildSettings.h"
#include "engine/nav/NavTileInput.h"

namespace engine {

// What a platform supplies for NavMesh: baking one tile, holding the tiled mesh,
// and the queries on it. NavMesh decides which tiles to bake and when; the back
// end only does the work. The desktop's sits on Recast/Detour (nav/recast/), the
// browser's on the Recast/Detour wasm package (nav/web/); exactly one is linked.
class NavMeshBackend {
public:
    // A baked tile that is not in the mesh yet; dropping it frees it.
    class Tile {
    public:
        virtual ~Tile() = default;
    };

    // A tile baked a step at a time, so that a tile's work spreads over frames
    // where it has to share the main thread. Dropping it unfinished cancels it.
    class TileBake {
    public:
        virtual ~TileBake() = default;
        // Runs the next step; true once the tile is done.
        virtual bool Step() = 0;
        // The finished tile (null: nothing walkable); only once Step said done.
        [[nodiscard]] virtual std::unique_ptr<Tile> Take() = 0;
    };

    virtual ~NavMeshBackend() = default;

    // Whether Bake may run on a worker thread while the main thread queries.
    // When false, NavMesh bakes on the main thread a frame's budget at a time.
    [[nodiscard]] virtual bool BakesOffThread() const = 0;

    // Bakes one tile; null when nothing walkable is left of it.
    [[nodiscard]] virtual std::unique_ptr<Tile> Bake(const NavTileInput& input) const = 0;
    // The same bake in steps, for main-thread rebuilds. By default one step
    // does it all.
    [[nodiscard]] virtual std::unique_ptr<TileBake> BeginBake(const NavTileInput& input) const;

    // Replaces whatever is at `coord` with `tile` (null removes only). True when
    // `tile` is in the mesh now (always for null); false leaves the place empty.
    virtual bool Swap(NavTileCoord coord, std::unique_ptr<Tile> tile) = 0;
    [[nodiscard]] virtual int TileCount() const = 0;

    // The mesh point nearest to `point` within the box of `halfExtents`; callers
    // pass finite values, each extent > 0.
    [[nodiscard]] virtual std::optional<NavPoint> FindNearest(glm::vec3 point,
                                                              glm::vec3 halfExtents) const = 0;
    // The straight path between two points on the mesh; Invalid for a stale polygon.
    [[nodiscard]] virtual NavPath FindPath(const NavPoint& start, const NavPoint& end) const = 0;
    // The same into `out`, whose memory a back end may reuse.
    virtual void FindPath(const NavPoint& start, const NavPoint& end, NavPath& out) const {
        out = FindPath(start, end);
    }
    [[nodiscard]] virtual std::optional<NavRaycastHit> Raycast(const NavPoint& start,
                                                               glm::vec3 end) const = 0;
};

// The linked platform's back end. Throws std::invalid_argument when it refuses
// the settings, std::runtime_error when the platform has no navigation.
[[nodiscard]] std::unique_ptr<NavMeshBackend> MakeNavMeshBackend(
    const NavMeshBuildSettings& settings);

}  // namespace engine
