/*
 * Tests a tiled navigation mesh: baking offices, rebuilding them in one call or in slices,
 * answering nearest, path and ray queries, and validating settings. Rebuild does the work in one
 * call, while BeginRebuild is followed by Step or StepTiles until they return false. Sliced and
 * incremental results are compared with a freshly baked mesh by tile count and path length, not by
 * polygon ids. A wrapping back end bakes on the calling thread in a fixed number of steps, which
 * makes the work done by each slice countable.
 */
#include "engine/nav/NavMesh.h"

#include "engine/nav/NavMeshBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <stdexcept>
#include <string>
#include <thread>

#include "tests/engine/nav/OfficeLayout.h"

namespace {

using engine::NavMesh;
using engine::NavMeshBuildSettings;
using engine::NavPathStatus;
using nav_test::BuildOfficeLayout;
using nav_test::OfficeLayout;

// Leaves out height, so a spot given slightly above or below the floor still counts as lying on
// it.
float Horizontal(glm::vec3 a, glm::vec3 b) {
    return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
}

NavMeshBuildSettings WithRadius(float radius) {
    NavMeshBuildSettings s;
    s.agentRadius = radius;
    return s;
}

// kind and index only label a failure; the checks use point.
struct Spot {
    const char* kind;
    size_t index;
    glm::vec3 point;
};

std::vector<Spot> AllSpots(const OfficeLayout& office) {
    std::vector<Spot> spots;
    for (size_t i = 0; i < office.workSpots.size(); ++i)
        spots.push_back({"desk", i, office.workSpots[i]});
    for (size_t i = 0; i < office.idlePoints.size(); ++i)
        spots.push_back({"idle", i, office.idlePoints[i]});
    for (size_t i = 0; i < office.windowPoints.size(); ++i)
        spots.push_back({"window", i, office.windowPoints[i]});
    return spots;
}

// A walk from `from` to `to` over the mesh: complete, and ending on `to`'s projection.
void ExpectWalkable(const NavMesh& mesh, glm::vec3 from, glm::vec3 to) {
    const auto goal = mesh.FindNearest(to);
    // A failed ASSERT returns from this helper only, so the caller's loop goes on to the next
    // spot.
    ASSERT_TRUE(goal.has_value());
    // The spot itself lies on the walkable floor, not across an obstacle.
    EXPECT_LT(Horizontal(goal->position, to), 0.1f);
    const engine::NavPath path = mesh.FindPath(from, to);
    ASSERT_EQ(path.status, NavPathStatus::Complete);
    EXPECT_FALSE(path.partial);
    // One point is enough, since from may already be at the goal.
    ASSERT_GE(path.points.size(), 1u);
    EXPECT_LT(glm::distance(path.points.back(), goal->position), 0.1f);
}

float PathLength(const NavMesh& mesh, glm::vec3 from, glm::vec3 to) {
    const engine::NavPath path = mesh.FindPath(from, to);
    // A real length cannot be negative, so a route that exists on only one of two meshes shows up
    // as a mismatch.
    return path.status == NavPathStatus::Complete ? path.Length() : -1.0f;
}

// The tiles whose bordered square touches a box spanning [lo, hi] in x and z.
bool TileTouches(const NavMesh& mesh, engine::NavTileCoord tile, glm::vec2 lo, glm::vec2 hi) {
    glm::vec3 tmin, tmax;
    mesh.TileBounds(tile, tmin, tmax);
    // A tile's bake also takes in geometry from a border around it, so a box just outside its
    // bounds can still change it. The square is widened by that border before testing.
    const float b = mesh.Settings().BorderSize();
    // The vec2 corners hold x and z, so their y member is compared with the tile's z. Touching
    // edges count as overlap.
    return tmin.x - b <= hi.x && tmax.x + b >= lo.x && tmin.z - b <= hi.y && tmax.z + b >= lo.y;
}

TEST(NavMesh, EveryDeskIdleSpotAndWindowIsReachableFromTheDoorAndBack) {
    // A larger radius trims more floor away from walls and desks, so the narrow passages must stay
    // open for both values.
    for (float radius : {0.15f, 0.2f}) {
        for (int size = 2; size <= 12; ++size) {
            SCOPED_TRACE("radius " + std::to_string(radius) + ", office size " +
                         std::to_string(size));
            const OfficeLayout office = BuildOfficeLayout(size);
            NavMesh mesh(WithRadius(radius));
            mesh.Rebuild(office.geometry);
            ASSERT_GT(mesh.TileCount(), 0);
            for (const Spot& spot : AllSpots(office)) {
                SCOPED_TRACE(std::string(spot.kind) + " " + std::to_string(spot.index));
                ExpectWalkable(mesh, office.door, spot.point);
                // Checked in both directions, because each query starts its search from a
                // different end.
                ExpectWalkable(mesh, spot.point, office.door);
            }
        }
    }
}

TEST(NavMesh, ObstaclesCutTheMeshAndAreNeverStoodOn) {
    const OfficeLayout office = BuildOfficeLayout(4);
    NavMesh mesh;
    mesh.Rebuild(office.geometry);
    // Above the middle of desk (2, 2): the nearest mesh point is on the floor, off the
    // desk's footprint by at least the agent radius.
    const auto onDesk = mesh.FindNearest({2.0f, 0.8f, 2.25f}, {1.0f, 2.0f, 1.0f});
    ASSERT_TRUE(onDesk.has_value());
    EXPECT_NEAR(onDesk->position.y, 0.0f, 0.05f);
    // The desk's footprint is centred on (2, 2.25) with half sizes 0.4 and 0.2. The value is the
    // larger of the overshoots past its sides, and it is negative inside. A point at (2, 2.6)
    // gives max(-0.4, 0.15) = 0.15.
    const float outside = std::max(std::fabs(onDesk->position.x - 2.0f) - 0.4f,
                                   std::fabs(onDesk->position.z - 2.25f) - 0.2f);
    // The bake works in cells, so the edge of the mesh can sit slightly closer than the exact
    // radius; 0.06 allows for that.
    EXPECT_GE(outside, mesh.Settings().agentRadius - 0.06f);
    // A ray along the floor into the first column's wall stops at its inner side.
    const auto hit = mesh.Raycast({1.0f, 0.0f, 0.5f}, {-1.0f, 0.0f, 0.5f});
    ASSERT_TRUE(hit.has_value());
    EXPECT_TRUE(hit->hit);
    EXPECT_GT(hit->position.x, -0.4f);
    // The ray is 2 m long and must stop before x = -0.4, that is within its first 1.4 m, so it
    // cannot have run its full length.
    EXPECT_LT(hit->fraction, 1.0f);
}

TEST(NavMesh, ExpansionRebuildsOnlyTheTilesTouchingTheNewRing) {
    constexpr int n = 9;
    OfficeLayout office = BuildOfficeLayout(n);
    NavMesh mesh;
    mesh.Rebuild(office.geometry);
    const int tilesBefore = mesh.TileCount();
    const std::uint64_t generation = mesh.Generation();

    nav_test::AddOfficeStep(office, n + 1);
    mesh.Rebuild(office.geometry);
    EXPECT_EQ(mesh.Generation(), generation + 1);
    const auto rebuilt = mesh.LastRebuildTiles();
    ASSERT_FALSE(rebuilt.empty());
    // Strictly fewer than before: rebaking the whole office would also give a correct mesh but
    // would defeat the incremental rebuild.
    EXPECT_LT(static_cast<int>(rebuilt.size()), tilesBefore);
    // The ring: row z = n and column x = n, cells spanning half a cell each way.
    const float edge = static_cast<float>(n);
    for (engine::NavTileCoord tile : rebuilt) {
        SCOPED_TRACE("tile " + std::to_string(tile.x) + ", " + std::to_string(tile.z));
        // With n = 9 the new row spans x from -0.5 to 9.5 and z from 8.5 to 9.5, and the new
        // column is the same with the axes exchanged. A rebuilt tile has to touch at least one of
        // them.
        EXPECT_TRUE(TileTouches(mesh, tile, {-0.5f, edge - 0.5f}, {edge + 0.5f, edge + 0.5f}) ||
                    TileTouches(mesh, tile, {edge - 0.5f, -0.5f}, {edge + 0.5f, edge + 0.5f}));
    }
    // Starts at index 8 * 8 = 64, the first desk of the new ring, so only desks that needed the
    // rebuild are walked to.
    for (size_t i = static_cast<size_t>(n - 1) * (n - 1); i < office.workSpots.size(); ++i) {
        SCOPED_TRACE("new desk " + std::to_string(i));
        ExpectWalkable(mesh, office.door, office.workSpots[i]);
    }

    // The same geometry again changes nothing but the generation.
    mesh.Rebuild(office.geometry);
    EXPECT_TRUE(mesh.LastRebuildTiles().empty());
    EXPECT_EQ(mesh.Generation(), generation + 2);
}

// The platform's back end, but baking on the main thread as the browser's does,
// each tile in kSteps steps.
class MainThreadBaking final : public engine::NavMeshBackend {
public:
    static constexpr int kSteps = 3;

    explicit MainThreadBaking(const NavMeshBuildSettings& s)
        : inner_(engine::MakeNavMeshBackend(s)) {}
    // Tells the mesh to advance each bake itself through BeginBake and Step on the calling thread,
    // instead of handing tiles to a worker.
    bool BakesOffThread() const override { return false; }
    std::unique_ptr<Tile> Bake(const engine::NavTileInput& in) const override {
        ++bakes;
        return inner_->Bake(in);
    }
    // The returned bake refers back to this object, which must outlive it.
    std::unique_ptr<TileBake> BeginBake(const engine::NavTileInput& in) const override {
        ++begun;
        return std::make_unique<SteppedBake>(*this, in);
    }
    // Ownership of the tile passes to the wrapped back end. Queries are forwarded there as well,
    // so they see the tiles swapped in here.
    bool Swap(engine::NavTileCoord c, std::unique_ptr<Tile> t) override {
        return inner_->Swap(c, std::move(t));
    }
    int TileCount() const override { return inner_->TileCount(); }
    std::optional<engine::NavPoint> FindNearest(glm::vec3 p, glm::vec3 h) const override {
        return inner_->FindNearest(p, h);
    }
    engine::NavPath FindPath(const engine::NavPoint& a, const engine::NavPoint& b) const override {
        return inner_->FindPath(a, b);
    }
    std::optional<engine::NavRaycastHit> Raycast(const engine::NavPoint& a,
                                                 glm::vec3 b) const override {
        return inner_->Raycast(a, b);
    }
    // Mutable because the baking methods are const. Plain integers suffice, as this back end is
    // driven from one thread.
    mutable int bakes = 0;
    mutable int begun = 0;

private:
    // Keeps its own copy of the input, because the bake goes on after the BeginBake call that
    // received it has returned.
    class SteppedBake final : public TileBake {
    public:
        SteppedBake(const MainThreadBaking& owner, const engine::NavTileInput& in)
            : owner_(owner), input_(in) {}
        bool Step() override {
            // Steps one and two only count; the third does the whole bake and reports completion.
            // The == runs the bake once even if Step is called again, while the >= keeps reporting
            // it as finished.
            if (++steps_ == kSteps) tile_ = owner_.Bake(input_);
            return steps_ >= kSteps;
        }
        // Hands the tile over and leaves null behind, so it yields a tile once, and only after the
        // last step.
        std::unique_ptr<Tile> Take() override { return std::move(tile_); }

    private:
        const MainThreadBaking& owner_;
        engine::NavTileInput input_;
        std::unique_ptr<Tile> tile_;
        int steps_ = 0;
    };

    std::unique_ptr<engine::NavMeshBackend> inner_;
};

TEST(NavMesh, IncrementalAndTimeSlicedRebuildsMatchAFreshBake) {
    OfficeLayout office = BuildOfficeLayout(7);
    NavMesh incremental;
    incremental.Rebuild(office.geometry);
    nav_test::AddOfficeStep(office, 8);
    incremental.Rebuild(office.geometry);
    NavMesh fresh;
    fresh.Rebuild(office.geometry);
    EXPECT_EQ(incremental.TileCount(), fresh.TileCount());

    for (bool worker : {true, false}) {
        SCOPED_TRACE(worker ? "baked on a worker" : "baked on the main thread");
        auto backend = std::make_unique<MainThreadBaking>(NavMeshBuildSettings{});
        // The reference is taken before the pointer may be moved into the mesh. In the worker
        // round the back end stays in this local and is never used.
        MainThreadBaking& counter = *backend;
        std::unique_ptr<NavMesh> made =
            worker ? std::make_unique<NavMesh>()
                   : std::make_unique<NavMesh>(NavMeshBuildSettings{}, std::move(backend));
        NavMesh& sliced = *made;
        // Starts from the same size 7 office as incremental, so both have the same tiles to
        // replace.
        sliced.Rebuild(BuildOfficeLayout(7).geometry);
        const int bakesBefore = counter.begun;
        const std::uint64_t generation = sliced.Generation();
        // Only prepares the work. The old mesh stays in place and keeps its generation until the
        // last slice is done.
        sliced.BeginRebuild(office.geometry);
        EXPECT_TRUE(sliced.IsRebuilding());
        if (!worker) {
            EXPECT_EQ(counter.begun, bakesBefore) << "nothing is baked before a Step";
        }
        int frames = 0;
        int steps = 0;
        while (sliced.Step(0)) {
            ++steps;
            EXPECT_EQ(sliced.Generation(), generation);  // counts only a completed rebuild
            ASSERT_LT(++frames, 20000);
            // Gives the worker time to bake; without the pause this loop could use up its frame
            // limit by spinning.
            if (worker) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        // The call that returned false also did a step, and the loop body did not count it.
        ++steps;
        EXPECT_GE(frames, 1);
        if (!worker) {
            // With no budget each frame runs one step of one tile, so no frame
            // bakes even a whole tile; a tile with no floor left takes one step.
            const int tiles = static_cast<int>(sliced.LastRebuildTiles().size());
            const int begun = counter.begun - bakesBefore;
            EXPECT_GT(begun, 0);
            // For example, 5 changed tiles of which 4 still have floor take 3 * 4 + 1 = 13 steps.
            EXPECT_EQ(steps, MainThreadBaking::kSteps * begun + (tiles - begun));
        }
        EXPECT_FALSE(sliced.IsRebuilding());
        EXPECT_EQ(sliced.Generation(), generation + 1);
        EXPECT_EQ(sliced.LastRebuildTiles().size(), incremental.LastRebuildTiles().size());
        EXPECT_EQ(sliced.TileCount(), fresh.TileCount());
        // Polygon ids may differ between equal meshes, so they are compared by the length of the
        // walk to each desk.
        for (glm::vec3 spot : office.workSpots) {
            const float expected = PathLength(fresh, office.door, spot);
            // Rules out -1 first, as two missing paths would otherwise compare as equal.
            ASSERT_GT(expected, 0.0f);
            EXPECT_NEAR(PathLength(incremental, office.door, spot), expected, 1e-3f);
            EXPECT_NEAR(PathLength(sliced, office.door, spot), expected, 1e-3f);
        }
    }
}

TEST(NavMesh, AFramePacedRebuildEndsOnTheSameStepOnEveryMachine) {
    OfficeLayout office = BuildOfficeLayout(7);
    nav_test::AddOfficeStep(office, 8);
    NavMesh fresh;
    fresh.Rebuild(office.geometry);
    // Makes the same change from size 7 to size 8 in one go, to learn how many tiles the paced
    // rebuilds have to replace.
    NavMesh reference;
    reference.Rebuild(BuildOfficeLayout(7).geometry);
    reference.Rebuild(office.geometry);
    const int tiles = static_cast<int>(reference.LastRebuildTiles().size());
    // More than 4 tiles are needed so that the run with 4 a step takes more than one call.
    ASSERT_GT(tiles, 4);

    for (bool worker : {true, false}) {
        // One tile at a time, a share that may not divide the total evenly, and a share large
        // enough to finish in the first call.
        for (int perStep : {1, 4, 1000}) {
            SCOPED_TRACE(testing::Message()
                         << (worker ? "worker" : "main thread") << ", " << perStep << " a step");
            std::unique_ptr<NavMesh> made =
                worker ? std::make_unique<NavMesh>()
                       : std::make_unique<NavMesh>(
                             NavMeshBuildSettings{},
                             std::make_unique<MainThreadBaking>(NavMeshBuildSettings{}));
            NavMesh& mesh = *made;
            mesh.Rebuild(BuildOfficeLayout(7).geometry);
            const std::uint64_t generation = mesh.Generation();
            mesh.BeginRebuild(office.geometry);
            int steps = 0;
            while (mesh.StepTiles(perStep)) {
                ++steps;
                // However slow the worker, each step swaps exactly its share.
                EXPECT_EQ(static_cast<int>(mesh.LastRebuildTiles().size()), steps * perStep);
                ASSERT_LT(steps, 10000);
            }
            ++steps;
            // This is the tile count divided by the share, rounded up: 10 tiles at 4 a step give
            // 13 / 4 = 3 steps, and at 1000 a step 1009 / 1000 = 1.
            EXPECT_EQ(steps, (tiles + perStep - 1) / perStep);
            EXPECT_EQ(mesh.Generation(), generation + 1);
            EXPECT_EQ(mesh.TileCount(), fresh.TileCount());
            for (glm::vec3 spot : office.workSpots)
                EXPECT_NEAR(PathLength(mesh, office.door, spot),
                            PathLength(fresh, office.door, spot), 1e-3f);
        }
    }
}

TEST(NavMesh, AMainThreadRebuildInFlightIsReplacedByTheNextOne) {
    NavMesh mesh(NavMeshBuildSettings{},
                 std::make_unique<MainThreadBaking>(NavMeshBuildSettings{}));
    mesh.BeginRebuild(BuildOfficeLayout(10).geometry);
    // One slice without budget starts the large office but cannot finish it, so the next
    // BeginRebuild has work in progress to discard.
    mesh.Step(0);
    const OfficeLayout small = BuildOfficeLayout(3);
    mesh.BeginRebuild(small.geometry);
    while (mesh.Step(100000)) {
    }
    ExpectWalkable(mesh, small.door, small.workSpots.back());
    // This point is on the floor of the size 10 office and far outside the size 3 one, so a hit
    // would mean a tile of the abandoned rebuild was left behind.
    EXPECT_FALSE(mesh.FindNearest({8.0f, 0.0f, 8.0f}).has_value());
}

TEST(NavMesh, ANewRebuildReplacesOneInFlight) {
    NavMesh mesh;
    mesh.BeginRebuild(BuildOfficeLayout(10).geometry);
    mesh.Step(0);
    const OfficeLayout small = BuildOfficeLayout(3);
    // The worker may still be baking tiles of the first office at this moment. Whatever it
    // finishes for them must not be swapped into the new mesh.
    mesh.BeginRebuild(small.geometry);
    while (mesh.Step(100000)) {
    }
    // Only the second office is left: its far desk is there, the first one's is not.
    ExpectWalkable(mesh, small.door, small.workSpots.back());
    EXPECT_FALSE(mesh.FindNearest({8.0f, 0.0f, 8.0f}).has_value());
}

TEST(NavMesh, RemovedGeometryTakesItsTilesAway) {
    NavMesh mesh;
    mesh.Rebuild(BuildOfficeLayout(5).geometry);
    ASSERT_GT(mesh.TileCount(), 0);
    // Tiles whose geometry is gone have to be removed explicitly; visiting only the tiles the new
    // geometry covers would leave the whole old office standing.
    mesh.Rebuild(engine::NavGeometry{});
    EXPECT_EQ(mesh.TileCount(), 0);
    EXPECT_FALSE(mesh.FindNearest({1.0f, 0.0f, 1.0f}).has_value());
}

TEST(NavMesh, QueriesThatCannotBeAnsweredReturnNothing) {
    const OfficeLayout office = BuildOfficeLayout(4);
    // Never built, so it has no tiles at all. Queries on it must still return an ordinary empty
    // answer.
    NavMesh empty;
    EXPECT_FALSE(empty.FindNearest(office.door).has_value());
    EXPECT_EQ(empty.FindPath(office.door, office.workSpots[0]).status, NavPathStatus::Invalid);

    NavMesh mesh;
    mesh.Rebuild(office.geometry);
    const float nan = std::nanf("");
    struct Case {
        const char* name;
        glm::vec3 from, to;
    } cases[] = {
        {"start far off the mesh", {50.0f, 0.0f, 50.0f}, office.door},
        {"end far off the mesh", office.door, {50.0f, 0.0f, 50.0f}},
        {"end high above the floor", office.door, {1.0f, 10.0f, 1.0f}},
        {"not a number", {nan, 0.0f, 1.0f}, office.door},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::NavPath path = mesh.FindPath(c.from, c.to);
        // A bad end point gives Invalid with no points, unlike a reachable start with an
        // unreachable goal on the mesh, which gives a partial path.
        EXPECT_EQ(path.status, NavPathStatus::Invalid);
        EXPECT_TRUE(path.points.empty());
    }
    // Comparisons with NaN are false, so a range check written as "too large" would let it
    // through.
    EXPECT_FALSE(mesh.FindNearest({nan, 0.0f, 0.0f}).has_value());
    // A search box without width in x holds no area, so it is refused even when centred on a point
    // of the mesh.
    EXPECT_FALSE(mesh.FindNearest(office.door, {0.0f, 1.0f, 0.0f}).has_value());
    EXPECT_FALSE(mesh.Raycast({50.0f, 0.0f, 50.0f}, office.door).has_value());
    // A stale polygon id (its tile was rebaked) is refused, not followed.
    const auto door = mesh.FindNearest(office.door);
    ASSERT_TRUE(door.has_value());
    // Grown as a copy, so that office keeps the layout the first door point was found on.
    OfficeLayout grown = office;
    nav_test::AddOfficeStep(grown, 5);
    mesh.Rebuild(grown.geometry);
    const auto desk = mesh.FindNearest(grown.workSpots.back());
    ASSERT_TRUE(desk.has_value());
    const auto doorNow = mesh.FindNearest(office.door);
    ASSERT_TRUE(doorNow.has_value());
    ASSERT_NE(doorNow->polyRef, door->polyRef);  // the door's tile touches the new ring
    // This overload takes points that already carry a polygon id and uses it as given. The same
    // route from the freshly looked-up door point succeeds, so the old id is the sole reason for
    // the refusal.
    EXPECT_EQ(mesh.FindPath(*door, *desk).status, NavPathStatus::Invalid);
    EXPECT_EQ(mesh.FindPath(*doorNow, *desk).status, NavPathStatus::Complete);
}

TEST(NavMeshBuildSettings, EachBrokenLimitIsNamed) {
    // Each entry breaks one field of otherwise default settings, so the message has only that
    // field to name.
    struct Case {
        const char* field;
        void (*breakIt)(NavMeshBuildSettings&);
    } cases[] = {
        {"cellSize", [](NavMeshBuildSettings& s) { s.cellSize = 0.0f; }},
        {"agentRadius", [](NavMeshBuildSettings& s) { s.agentRadius = 0.05f; }},
        {"agentHeight", [](NavMeshBuildSettings& s) { s.agentHeight = std::nanf(""); }},
        {"tileSize", [](NavMeshBuildSettings& s) { s.tileSize = 4.02f; }},
        {"tileSize", [](NavMeshBuildSettings& s) { s.tileSize = 0.5f; }},
        {"maxTiles", [](NavMeshBuildSettings& s) { s.maxTiles = 0; }},
        {"maxVertsPerPoly", [](NavMeshBuildSettings& s) { s.maxVertsPerPoly = 7; }},
        {"detailSampleDistance", [](NavMeshBuildSettings& s) { s.detailSampleDistance = 0.0f; }},
        {"searchHalfExtents", [](NavMeshBuildSettings& s) { s.searchHalfExtents.y = 0.0f; }},
        {"maxQueryNodes", [](NavMeshBuildSettings& s) { s.maxQueryNodes = 70000; }},
    };
    // An empty string means valid. The defaults must pass first, or an error in a case below could
    // come from a field that case did not touch.
    EXPECT_EQ(NavMeshBuildSettings{}.Validate(), "");
    EXPECT_EQ(WithRadius(0.15f).Validate(), "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        NavMeshBuildSettings s;
        c.breakIt(s);
        const std::string error = s.Validate();
        // The dot before and the colon after pin the complete field name, so a longer name that
        // merely contains it does not match.
        EXPECT_NE(error.find(std::string(".") + c.field + ":"), std::string::npos) << error;
        // The constructor has to reject the same settings by throwing, so a mesh with broken
        // limits cannot exist.
        EXPECT_THROW(NavMesh{s}, std::invalid_argument);
    }
}

}  // namespace
