#pragma once

#include <vector>

#include "engine/nav/NavMeshBackend.h"

namespace engine {

// The browser's navigation: Recast/Detour from npm's wasm package, reached
// through the page's bridge (web/nav/deskbound-nav.mjs) with EM_JS calls. The
// package runs in its own wasm instance, so tiles and queries cross as numbers
// and copied arrays. Bakes on the main thread (the page has no threads), a
// Recast step at a time; the steps are the desktop's, one for one.
class WebNavMeshBackend final : public NavMeshBackend {
public:
    // Throws std::runtime_error when the page has not loaded the bridge, and
    // std::invalid_argument when Detour refuses the mesh parameters.
    explicit WebNavMeshBackend(const NavMeshBuildSettings& settings);
    ~WebNavMeshBackend() override;
    WebNavMeshBackend(const WebNavMeshBackend&) = delete;
    WebNavMeshBackend& operator=(const WebNavMeshBackend&) = delete;

    [[nodiscard]] bool BakesOffThread() const override { return false; }
    [[nodiscard]] std::unique_ptr<Tile> Bake(const NavTileInput& input) const override;
    // One Recast step per Step, so a frame spends about a step, not a tile.
    [[nodiscard]] std::unique_ptr<TileBake> BeginBake(const NavTileInput& input) const override;
    bool Swap(NavTileCoord coord, std::unique_ptr<Tile> tile) override;
    [[nodiscard]] int TileCount() const override;

    [[nodiscard]] std::optional<NavPoint> FindNearest(glm::vec3 point,
                                                      glm::vec3 halfExtents) const override;
    [[nodiscard]] NavPath FindPath(const NavPoint& start, const NavPoint& end) const override;
    [[nodiscard]] std::optional<NavRaycastHit> Raycast(const NavPoint& start,
                                                       glm::vec3 end) const override;

private:
    int mesh_ = 0;  // the bridge's handle
    // Corner scratch, reused so that a query allocates nothing on this side.
    mutable std::vector<float> straight_;
};

}  // namespace engine
