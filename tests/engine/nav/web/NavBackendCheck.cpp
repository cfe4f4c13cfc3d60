// The navigation back end as the game leans on it, checked without the rest of
// the game: paths to targets, remaining distance and arrival, a sliced rebuild
// after an expansion, obstacles cut out, and partial paths. Built with em++ it
// runs in node against the browser's back end; built natively it runs against
// Recast/Detour, and the runner compares the two programs' figures.
//
// Prints "figure <name> <value>" lines for that comparison and "FAIL ..." lines
// for broken rules; the exit status is the number of failures (capped).

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <string>

#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMesh.h"
#include "tests/engine/nav/OfficeLayout.h"

namespace {

using engine::NavAgentId;
using engine::NavAgentParams;
using engine::NavCrowd;
using engine::NavMesh;
using engine::NavPathStatus;
using nav_test::BuildOfficeLayout;
using nav_test::OfficeLayout;
using Clock = std::chrono::steady_clock;

constexpr float kDt = 1.0f / 60.0f;
constexpr NavAgentParams kEmployee{1.0f, 8.0f, 0.0f};  // the game walks at 1 m/s

int failures = 0;

void Check(bool ok, const std::string& what) {
    if (ok) return;
    ++failures;
    std::printf("FAIL %s\n", what.c_str());
}

void Figure(const std::string& name, double value) {
    std::printf("figure %s %.4f\n", name.c_str(), value);
}

// A frame's worth of waiting for a worker, where the back end has one. Spins:
// sleeping hangs on a browser's main thread without threads.
void WaitAMoment() {
    const auto until = Clock::now() + std::chrono::milliseconds(1);
    while (Clock::now() < until) {
    }
}

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

bool Arrived(const NavCrowd& crowd, NavAgentId id) {
    return !crowd.PathPending(id) && crowd.RemainingDistance(id) < 0.1f;
}

// Every desk, idle spot and window of an office is reached from the door on a
// complete path that ends on the spot's projection.
void PathsToEverySpot() {
    const OfficeLayout office = BuildOfficeLayout(6);
    NavMesh mesh;
    mesh.Rebuild(office.geometry);
    Check(mesh.TileCount() > 0, "an office bakes to tiles");
    Figure("office6.tiles", mesh.TileCount());
    std::vector<glm::vec3> spots = office.workSpots;
    spots.insert(spots.end(), office.idlePoints.begin(), office.idlePoints.end());
    spots.insert(spots.end(), office.windowPoints.begin(), office.windowPoints.end());
    for (size_t i = 0; i < spots.size(); ++i) {
        const std::string name = "office6.spot" + std::to_string(i);
        const auto goal = mesh.FindNearest(spots[i]);
        Check(goal.has_value(), name + " is on the mesh");
        const engine::NavPath path = mesh.FindPath(office.door, spots[i]);
        Check(path.status == NavPathStatus::Complete, name + " has a complete path");
        if (!goal || path.points.empty()) continue;
        Check(glm::distance(path.points.back(), goal->position) < 0.1f,
              name + "'s path ends on the spot");
        Figure(name + ".length", path.Length());
    }
}

// An agent sent to a desk reads a remaining distance that falls while it walks,
// arrives, and stands on the desk's spot.
void WalkAndArrive() {
    const OfficeLayout office = BuildOfficeLayout(5);
    NavMesh mesh;
    mesh.Rebuild(office.geometry);
    NavCrowd crowd(mesh);
    const NavAgentId id = crowd.AddAgent(office.door, kEmployee);
    Check(crowd.IsOnMesh(id), "the door is on the mesh");
    Check(std::isinf(crowd.RemainingDistance(id)), "no path reads as infinitely far");
    const glm::vec3 desk = office.workSpots.back();
    Check(crowd.SetDestination(id, desk), "a destination is taken");
    Check(crowd.PathPending(id), "a new destination is pending until the next update");
    crowd.Update(kDt);
    const float first = crowd.RemainingDistance(id);
    Check(std::isfinite(first) && first > 1.0f, "the far desk is some way off");
    Figure("walk.remaining_start", first);
    float last = first;
    int frames = 0;
    bool falling = true;
    while (!Arrived(crowd, id) && frames < 60 * 60) {
        crowd.Update(kDt);
        ++frames;
        const float now = crowd.RemainingDistance(id);
        falling = falling && now <= last + 1e-4f;
        last = now;
    }
    Check(falling, "the remaining distance never grows on the walk");
    Check(Arrived(crowd, id), "the walker arrives");
    Check(glm::distance(crowd.Position(id), crowd.Destination(id)) < 0.1f,
          "the walker stands on its goal");
    Check(glm::distance(crowd.Destination(id), desk) < 0.1f, "the goal is the desk's spot");
    Check(!crowd.IsPathPartial(id), "the desk's path is complete");
    Figure("walk.seconds", frames * kDt);
}

// The office grows by a ring; the rebuild runs a frame's budget at a time with
// the old tiles in place, bakes only the changed tiles, and afterwards the new
// desks are reachable and a walker on its way still arrives.
void RebuildAfterExpansion() {
    OfficeLayout office = BuildOfficeLayout(6);
    NavMesh mesh;
    mesh.Rebuild(office.geometry);
    const int tilesBefore = mesh.TileCount();
    NavCrowd crowd(mesh);
    const NavAgentId id = crowd.AddAgent(office.door, kEmployee);
    crowd.SetDestination(id, office.workSpots.back());
    crowd.Update(kDt);

    const size_t firstNew = office.workSpots.size();
    nav_test::AddOfficeStep(office, 7);
    const std::uint64_t generation = mesh.Generation();
    auto slice = Clock::now();
    mesh.BeginRebuild(office.geometry);
    double longest = Ms(Clock::now() - slice);
    std::vector<double> slices;
    int frames = 0;
    const auto giveUp = Clock::now() + std::chrono::seconds(20);
    while (mesh.IsRebuilding() && Clock::now() < giveUp) {
        WaitAMoment();
        slice = Clock::now();
        mesh.Step(2000);
        slices.push_back(Ms(Clock::now() - slice));
        longest = std::max(longest, slices.back());
        crowd.Update(kDt);
        ++frames;
        if (mesh.IsRebuilding())
            Check(mesh.Generation() == generation, "a rebuild counts only once complete");
    }
    Check(!mesh.IsRebuilding(), "the sliced rebuild completes");
    Check(mesh.Generation() == generation + 1, "a completed rebuild counts once");
    Check(frames >= 1, "the rebuild took at least one frame");
    const size_t rebuilt = mesh.LastRebuildTiles().size();
    Check(rebuilt > 0 && rebuilt < static_cast<size_t>(mesh.TileCount()),
          "only the tiles the new ring touches are baked again");
    Check(mesh.TileCount() >= tilesBefore, "the grown office keeps its tiles");
    Figure("expansion.tiles_rebuilt", static_cast<double>(rebuilt));
    Figure("expansion.tiles", mesh.TileCount());
    std::sort(slices.begin(), slices.end());
    std::printf("timing expansion.frames %d median_step_ms %.2f longest_step_ms %.2f\n", frames,
                slices.empty() ? 0.0 : slices[slices.size() / 2], longest);

    for (size_t i = firstNew; i < office.workSpots.size(); ++i) {
        const engine::NavPath path = mesh.FindPath(office.door, office.workSpots[i]);
        Check(path.status == NavPathStatus::Complete,
              "new desk " + std::to_string(i) + " is reachable after the rebuild");
        Figure("expansion.desk" + std::to_string(i) + ".length", path.Length());
    }
    int more = 0;
    while (!Arrived(crowd, id) && more < 60 * 60) {
        crowd.Update(kDt);
        ++more;
    }
    Check(Arrived(crowd, id), "a walker on its way through the rebuild arrives");
}

// A rebuild asked for while another is under way, even mid-tile, replaces it:
// only the second office is left, and nothing of the first stays behind.
void ReplacedRebuild() {
    NavMesh mesh;
    mesh.BeginRebuild(BuildOfficeLayout(10).geometry);
    mesh.Step(0);
    const OfficeLayout small = BuildOfficeLayout(3);
    mesh.BeginRebuild(small.geometry);
    int frames = 0;
    const auto giveUp = Clock::now() + std::chrono::seconds(20);
    while (mesh.IsRebuilding() && Clock::now() < giveUp) {
        WaitAMoment();
        mesh.Step(0);  // no budget: the least a frame can do
        ++frames;
    }
    Check(!mesh.IsRebuilding(), "the second rebuild completes");
    Check(mesh.FindPath(small.door, small.workSpots.back()).status == NavPathStatus::Complete,
          "the second office is walkable");
    Check(!mesh.FindNearest({8.0f, 0.0f, 8.0f}).has_value(), "the first office is gone");
    Figure("replaced.tiles", mesh.TileCount());
    {
        // A mesh dropped in the middle of a tile takes its bake with it (the
        // runner counts what is left alive in the bridge at the end).
        NavMesh dropped;
        dropped.BeginRebuild(small.geometry);
        dropped.Step(0);
        Check(dropped.IsRebuilding(), "one step at no budget leaves the rebuild under way");
    }
    std::printf("timing replaced.tiles_rebuilt %zu frames_at_zero_budget %d\n",
                mesh.LastRebuildTiles().size(), frames);
}

// A box dropped on open floor is cut out with the agent's radius around it:
// no point inside it is on the mesh, and a path across goes round it.
void ObstaclesAreWalkedAround() {
    engine::NavGeometry geometry;
    geometry.AddWalkable({{4.0f, -0.05f, 4.0f}, {4.0f, 0.05f, 4.0f}, 0.0f});
    NavMesh mesh;
    mesh.Rebuild(geometry);
    const glm::vec3 from{1.0f, 0.0f, 4.0f}, to{7.0f, 0.0f, 4.0f};
    const engine::NavPath open = mesh.FindPath(from, to);
    Check(open.status == NavPathStatus::Complete && open.points.size() == 2,
          "open floor gives a straight path");

    geometry.AddObstacle({{4.0f, 0.5f, 4.0f}, {0.5f, 0.5f, 1.0f}, 30.0f});
    mesh.Rebuild(geometry);
    // Nearest to the middle is beyond the box's half width plus the agent's radius.
    const auto nearMiddle = mesh.FindNearest({4.0f, 0.0f, 4.0f}, {2.0f, 1.0f, 2.0f});
    Check(nearMiddle && glm::distance(glm::vec2(nearMiddle->position.x, nearMiddle->position.z),
                                      glm::vec2(4.0f, 4.0f)) > 0.6f,
          "the obstacle is cut out of the floor with the agent's radius");
    const engine::NavPath round = mesh.FindPath(from, to);
    Check(round.status == NavPathStatus::Complete && round.points.size() > 2,
          "the path bends round the obstacle");
    Check(round.Length() > open.Length() + 0.1f, "going round is longer");
    Figure("obstacle.length", round.Length());
    const auto hit = mesh.Raycast(from, to);
    Check(hit.has_value() && hit->hit && hit->fraction < 0.5f, "a ray stops at the obstacle");
    if (hit) Figure("obstacle.ray_fraction", hit->fraction);
}

// Two floors with a gap between them: a path from one to the other is partial,
// and a walker sent across never reads as arrived.
void PartialPaths() {
    engine::NavGeometry geometry;
    geometry.AddWalkable({{2.0f, -0.05f, 2.0f}, {2.0f, 0.05f, 2.0f}, 0.0f});
    geometry.AddWalkable({{10.0f, -0.05f, 2.0f}, {2.0f, 0.05f, 2.0f}, 0.0f});
    NavMesh mesh;
    mesh.Rebuild(geometry);
    const engine::NavPath path = mesh.FindPath({1.0f, 0.0f, 2.0f}, {10.0f, 0.0f, 2.0f});
    Check(path.status == NavPathStatus::Partial && path.partial, "a path to an island is partial");
    if (!path.points.empty())
        Check(path.points.back().x < 4.0f, "the partial path ends on the near floor");

    NavCrowd crowd(mesh);
    const NavAgentId id = crowd.AddAgent({1.0f, 0.0f, 2.0f}, kEmployee);
    crowd.SetDestination(id, {10.0f, 0.0f, 2.0f});
    for (int i = 0; i < 60 * 20; ++i) crowd.Update(kDt);
    Check(crowd.IsPathPartial(id), "the walker's path is partial");
    Check(!Arrived(crowd, id), "a walker that cannot get there never arrives");
    Check(crowd.RemainingDistance(id) > 5.0f, "its remaining distance counts the gap");
    Figure("partial.remaining", crowd.RemainingDistance(id));

    // Off every mesh: walked towards through the nearest mesh point.
    crowd.SetDestination(id, {2.0f, 0.0f, 12.0f});
    crowd.Update(kDt);
    Check(crowd.IsPathPartial(id), "a goal off the mesh gives a partial path");
    Check(!Arrived(crowd, id), "a goal off the mesh is never arrived at");
}

// Figures for the note: the frame after a rebuild, when every walker plans
// again (as many as the crowd plans in one update).
void ReplanAfterRebuild() {
    OfficeLayout office = BuildOfficeLayout(10);
    NavMesh mesh;
    mesh.Rebuild(office.geometry);
    NavCrowd crowd(mesh);
    const size_t desks = office.workSpots.size();
    for (size_t i = 0; i < 40; ++i) {
        const NavAgentId id = crowd.AddAgent(office.workSpots[i % desks], kEmployee);
        crowd.SetDestination(id, office.workSpots[(i * 7 + 3) % desks]);
    }
    for (int i = 0; i < 3; ++i) crowd.Update(kDt);
    nav_test::AddOfficeStep(office, 11);
    mesh.Rebuild(office.geometry);
    const auto start = Clock::now();
    crowd.Update(kDt);
    const double replanMs = Ms(Clock::now() - start);
    Check(crowd.AgentCount() == 40, "every walker is still there after the rebuild");
    std::printf("timing replan.walkers 40 first_frame_ms %.2f\n", replanMs);
}

// Figures for the note: one path query's cost on a large office.
void QueryTiming() {
    const OfficeLayout office = BuildOfficeLayout(20);
    NavMesh mesh;
    const auto start = Clock::now();
    mesh.Rebuild(office.geometry);
    const double bakeMs = Ms(Clock::now() - start);
    const auto from = mesh.FindNearest(office.door);
    const auto to = mesh.FindNearest(office.workSpots.back());
    Check(from && to, "the large office's far desk is on the mesh");
    if (!from || !to) return;
    constexpr int kQueries = 200;
    size_t corners = 0;
    const auto q = Clock::now();
    for (int i = 0; i < kQueries; ++i) corners += mesh.FindPath(*from, *to).points.size();
    const double perQuery = Ms(Clock::now() - q) / kQueries;
    Check(corners > 0, "the far desk has a path");
    std::printf("timing office20.tiles %d bake_ms %.1f per_tile_ms %.2f path_query_ms %.3f\n",
                mesh.TileCount(), bakeMs, bakeMs / std::max(1, mesh.TileCount()), perQuery);
}

}  // namespace

int main() {
    try {
        PathsToEverySpot();
        WalkAndArrive();
        RebuildAfterExpansion();
        ReplacedRebuild();
        ObstaclesAreWalkedAround();
        PartialPaths();
        ReplanAfterRebuild();
        QueryTiming();
    } catch (const std::exception& e) {
        std::printf("FAIL threw: %s\n", e.what());
        ++failures;
    }
    std::printf("%s: %d failure(s)\n", failures == 0 ? "ok" : "FAILED", failures);
    return std::min(failures, 100);
}
