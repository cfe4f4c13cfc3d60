#pragma once

#include <memory>
#include <vector>

#include "engine/nav/NavMeshBackend.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace engine {

// The desktop's navigation: tiles baked by Recast (on any thread), held and
// queried by Detour on the main thread.
class RecastNavMeshBackend final : public NavMeshBackend {
public:
    // Throws std::invalid_argument when Detour refuses the mesh parameters.
    explicit RecastNavMeshBackend(const NavMeshBuildSettings& settings);
    ~RecastNavMeshBackend() override;

    [[nodiscard]] bool BakesOffThread() const override { return true; }
    [[nodiscard]] std::unique_ptr<Tile> Bake(const NavTileInput& input) const override;
    bool Swap(NavTileCoord coord, std::unique_ptr<Tile> tile) override;
    [[nodiscard]] int TileCount() const override { return tileCount_; }

    [[nodiscard]] std::optional<NavPoint> FindNearest(glm::vec3 point,
                                                      glm::vec3 halfExtents) const override;
    [[nodiscard]] NavPath FindPath(const NavPoint& start, const NavPoint& end) const override;
    void FindPath(const NavPoint& start, const NavPoint& end, NavPath& out) const override;
    [[nodiscard]] std::optional<NavRaycastHit> Raycast(const NavPoint& start,
                                                       glm::vec3 end) const override;

private:
    struct DetourMeshFree {
        void operator()(dtNavMesh* p) const;
    };
    struct DetourQueryFree {
        void operator()(dtNavMeshQuery* p) const;
    };

    std::unique_ptr<dtNavMesh, DetourMeshFree> mesh_;
    std::unique_ptr<dtNavMeshQuery, DetourQueryFree> query_;
    std::unique_ptr<dtQueryFilter> filter_;
    int maxPolysPerTile_ = 0;
    int tileCount_ = 0;

    // Query scratch, reused so that a query allocates nothing.
    mutable std::vector<unsigned int> polys_;
    mutable std::vector<float> straight_;
};

}  // namespace engine
