/*
 * Walks crowd agents over baked office meshes and checks what their owner reads back: pending
 * state, remaining distance, partial flag, velocity and position. A test bakes a mesh, builds a
 * crowd on it, adds agents and sets destinations; the path query and the movement then happen
 * inside Update. Simulated time is the sum of the fixed steps passed to Update, so walking does
 * not depend on the wall clock. The crowd works on the mesh it was given, which therefore is
 * declared first and may be rebuilt beneath it.
 */
#include "engine/nav/NavCrowd.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <glm/geometric.hpp>
#include <string>
#include <thread>

#include "tests/engine/nav/OfficeLayout.h"

namespace {

using engine::NavAgentId;
using engine::NavAgentParams;
using engine::NavCrowd;
using engine::NavMesh;
using nav_test::BuildOfficeLayout;
using nav_test::OfficeLayout;

constexpr float kDt = 1.0f / 60.0f;
constexpr NavAgentParams kEmployee{1.0f, 8.0f, 0.0f};  // the game walks at 1 m/s

// The owner's arrival test: no path pending and strictly under 0.1 to go.
bool Arrived(const NavCrowd& crowd, NavAgentId id) {
    // Remaining distance is infinite without a path, so an agent that was never sent anywhere, or
    // whose query failed, does not count as arrived.
    return !crowd.PathPending(id) && crowd.RemainingDistance(id) < 0.1f;
}

// Runs frames until `done` or `seconds` of simulated time; returns the time used.
template <typename Done>
float RunUntil(NavCrowd& crowd, float seconds, Done done) {
    // The condition is tested after each Update, so at least one frame runs for a positive limit.
    // Passing a condition that stays false makes this a plain wait. The result looks alike for a
    // timeout and a success on the last frame, so callers check the state again afterwards.
    float t = 0.0f;
    while (t < seconds) {
        crowd.Update(kDt);
        t += kDt;
        if (done()) break;
    }
    return t;
}

// Keeps a layout together with the mesh baked from it. The bake runs in the constructor body, once
// both members exist.
struct Office {
    explicit Office(int size) : layout(BuildOfficeLayout(size)) { mesh.Rebuild(layout.geometry); }
    OfficeLayout layout;
    NavMesh mesh;
};

TEST(NavCrowd, RemainingDistanceFallsStrictlyOnAStraightWalkAndEndsOnTheGoal) {
    Office office(6);
    NavCrowd crowd(office.mesh);
    const NavAgentId id = crowd.AddAgent({1.0f, 0.0f, 0.5f}, kEmployee);
    EXPECT_TRUE(std::isinf(crowd.RemainingDistance(id)));  // no path yet

    ASSERT_TRUE(crowd.SetDestination(id, {5.0f, 0.0f, 0.5f}));
    // SetDestination only records the request. The path is found in the next Update, so the agent
    // is pending until then and must not look arrived.
    EXPECT_TRUE(crowd.PathPending(id));
    EXPECT_FALSE(Arrived(crowd, id));
    crowd.Update(kDt);
    EXPECT_FALSE(crowd.PathPending(id));
    ASSERT_EQ(crowd.PathCorners(id).size(), 2u);  // a straight line along the first row
    EXPECT_FALSE(crowd.IsPathPartial(id));

    float last = crowd.RemainingDistance(id);
    // From x = 1 to x = 5 is 4 m. The tolerance leaves room for the distance covered in this first
    // frame, at most 1/60 or about 0.017 m.
    EXPECT_NEAR(last, 4.0f, 0.05f);
    int frames = 0;
    while (!Arrived(crowd, id)) {
        // 600 frames are 10 s of simulated time for a walk of about 4 s, so a stuck agent fails
        // here instead of looping forever.
        ASSERT_LT(++frames, 600);
        crowd.Update(kDt);
        const float now = crowd.RemainingDistance(id);
        ASSERT_LT(now, last) << "frame " << frames;
        last = now;
        const glm::vec3 v = crowd.Velocity(id);
        EXPECT_GT(v.x, 0.0f);  // the owner turns the walker along this
        EXPECT_LE(glm::length(v), kEmployee.speed + 1e-3f);
    }
    EXPECT_LT(glm::distance(crowd.Position(id), crowd.Destination(id)), 0.1f);
    // It brakes onto the goal itself and stands there.
    RunUntil(crowd, 1.0f, [&] { return crowd.RemainingDistance(id) == 0.0f; });
    EXPECT_EQ(crowd.Position(id), crowd.Destination(id));
    // The frame that lands on the goal may still report the velocity of its last step, so rest is
    // checked one frame later.
    crowd.Update(kDt);
    EXPECT_EQ(crowd.Velocity(id), glm::vec3(0.0f));
}

TEST(NavCrowd, ThirtyAgentsSentFromTheDoorToThirtyDesksAllArrive) {
    Office office(7);
    ASSERT_GE(office.layout.workSpots.size(), 30u);
    NavCrowd crowd(office.mesh);
    std::vector<NavAgentId> ids;
    for (size_t i = 0; i < 30; ++i) {
        // All thirty start on the very same point, so agents that blocked each other when
        // overlapping would miss the time limit below.
        ids.push_back(crowd.AddAgent(office.layout.door, kEmployee));
        ASSERT_TRUE(crowd.SetDestination(ids.back(), office.layout.workSpots[i]));
    }
    auto allArrived = [&] {
        for (NavAgentId id : ids)
            if (!Arrived(crowd, id)) return false;
        return true;
    };
    // The farthest desk is about 13 m of walking away at 1 m/s.
    const float took = RunUntil(crowd, 30.0f, allArrived);
    // Tighter than the 30 s cap given to RunUntil, so a slow crowd is reported with its measured
    // time and not just cut off.
    EXPECT_LT(took, 20.0f);
    for (size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE("desk " + std::to_string(i));
        EXPECT_TRUE(Arrived(crowd, ids[i]));
        EXPECT_LT(glm::distance(crowd.Position(ids[i]), crowd.Destination(ids[i])), 0.1f);
        // Destination is the point projected onto the mesh. Without this check an agent could
        // arrive at a projection far from its desk and still pass.
        EXPECT_LT(glm::distance(crowd.Destination(ids[i]), office.layout.workSpots[i]), 0.1f);
    }
}

TEST(NavCrowd, AWalkerKeepsWalkingThroughAnExpansionAndReachesTheNewDesks) {
    OfficeLayout layout = BuildOfficeLayout(6);
    NavMesh mesh;
    mesh.Rebuild(layout.geometry);
    NavCrowd crowd(mesh);
    const NavAgentId id = crowd.AddAgent(layout.door, kEmployee);
    // Copied by value: AddOfficeStep appends desks, after which back() is a different desk and a
    // reference into the vector could dangle.
    const glm::vec3 farDesk = layout.workSpots.back();
    crowd.SetDestination(id, farDesk);
    RunUntil(crowd, 1.0f, [] { return false; });

    // Read before the layout grows, so it is the index of the first desk the new ring adds.
    const size_t firstNewDesk = layout.workSpots.size();
    nav_test::AddOfficeStep(layout, 7);
    mesh.BeginRebuild(layout.geometry);
    // Starting a rebuild does not change the generation; only finishing one does. A later
    // difference therefore proves that the swap completed during the walk.
    const std::uint64_t generation = mesh.Generation();
    glm::vec3 before = crowd.Position(id);
    int frames = 0;
    bool sawRebuildEnd = false;
    while (!Arrived(crowd, id)) {
        ASSERT_LT(++frames, 3000);
        if (mesh.IsRebuilding()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));  // let the worker bake
            mesh.Step(2000);
            // Once the rebuild ends this branch is not entered again, so the change has to be
            // noted in the same pass as the Step that finishes it, and kept.
            sawRebuildEnd = sawRebuildEnd || mesh.Generation() != generation;
        }
        crowd.Update(kDt);
        const float moved = glm::distance(crowd.Position(id), before);
        before = crowd.Position(id);
        // One frame at 1 m/s covers about 0.017 m, so the limit is about 0.037 m. The slack allows
        // a small correction when the tiles under the walker are replaced, but not a jump.
        ASSERT_LE(moved, kEmployee.speed * kDt + 0.02f) << "teleported on frame " << frames;
        if (!Arrived(crowd, id)) {
            ASSERT_GT(moved, 0.0f) << "stuck on frame " << frames;
        }
    }
    EXPECT_TRUE(sawRebuildEnd);
    EXPECT_LT(glm::distance(crowd.Position(id), farDesk), 0.1f);

    // The new ring's far desk, then its first one, are walkable now.
    for (size_t desk : {layout.workSpots.size() - 1, firstNewDesk}) {
        SCOPED_TRACE("new desk " + std::to_string(desk));
        crowd.SetDestination(id, layout.workSpots[desk]);
        RunUntil(crowd, 30.0f, [&] { return Arrived(crowd, id); });
        EXPECT_TRUE(Arrived(crowd, id));
        EXPECT_FALSE(crowd.IsPathPartial(id));
        EXPECT_LT(glm::distance(crowd.Position(id), layout.workSpots[desk]), 0.1f);
    }
}

TEST(NavCrowd, AnUnreachableDestinationGivesAPartialPathAndNoFalseArrival) {
    constexpr int n = 5;
    OfficeLayout layout = BuildOfficeLayout(n);
    // With n = 5 the centre is (7.5, 0, 2). The box added below spans x from 7 to 8 and has its
    // top at height 0, level with the office floor but separated from it by a gap.
    const glm::vec3 island{n + 2.5f, 0.0f, 2.0f};
    layout.geometry.AddWalkable({{island.x, -0.05f, island.z}, {0.5f, 0.05f, 0.5f}});
    NavMesh mesh;
    mesh.Rebuild(layout.geometry);

    struct Case {
        const char* name;
        glm::vec3 destination;
    } cases[] = {
        {"off the mesh, beyond the search box", {n + 3.0f, 0.0f, n + 3.0f}},
        {"on a floor not joined to the office", island},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavCrowd crowd(mesh);
        const NavAgentId id = crowd.AddAgent(layout.door, kEmployee);
        // Accepted even though the goal cannot be reached: the request is valid, and the shortfall
        // shows only after the query, as a partial path.
        ASSERT_TRUE(crowd.SetDestination(id, c.destination));
        const float startGap = glm::distance(crowd.Position(id), c.destination);
        float t = 0.0f;
        for (; t < 30.0f; t += kDt) {
            crowd.Update(kDt);
            ASSERT_FALSE(Arrived(crowd, id)) << "at " << t << " s";
            // Even at the end of a partial path, the remaining distance may not fall below the
            // straight gap to the destination. That is what keeps the arrival test false there;
            // 1e-3 absorbs rounding.
            ASSERT_GE(crowd.RemainingDistance(id) + 1e-3f,
                      glm::distance(crowd.Position(id), crowd.Destination(id)));
        }
        EXPECT_TRUE(crowd.IsPathPartial(id));
        EXPECT_TRUE(crowd.HasPath(id));
        EXPECT_EQ(crowd.Velocity(id), glm::vec3(0.0f));  // went as far as it could and stopped
        // An agent that never moved would pass the checks above, so it must also have come at
        // least 2 m closer.
        EXPECT_LT(glm::distance(crowd.Position(id), c.destination), startGap - 2.0f);
    }
}

TEST(NavCrowd, AFailedQueryLeavesTheAgentWhereItIs) {
    Office office(4);
    NavCrowd crowd(office.mesh);
    const glm::vec3 start = office.layout.workSpots[0];

    const NavAgentId walker = crowd.AddAgent(start, kEmployee);
    const glm::vec3 placed = crowd.Position(walker);
    // A finite point far off the mesh is accepted here and fails later, in the query. A NaN
    // coordinate is refused at once.
    ASSERT_TRUE(crowd.SetDestination(walker, {1000.0f, 0.0f, 1000.0f}));
    EXPECT_FALSE(crowd.SetDestination(walker, {std::nanf(""), 0.0f, 0.0f}));

    // Adding an agent off the mesh still yields a usable handle. The agent keeps its raw position
    // and accepts destinations, but its queries fail.
    const NavAgentId lost = crowd.AddAgent({100.0f, 0.0f, 100.0f}, kEmployee);
    EXPECT_FALSE(crowd.IsOnMesh(lost));
    ASSERT_TRUE(crowd.SetDestination(lost, office.layout.door));

    RunUntil(crowd, 2.0f, [] { return false; });
    for (NavAgentId id : {walker, lost}) {
        EXPECT_FALSE(crowd.PathPending(id));
        EXPECT_FALSE(crowd.HasPath(id));
        EXPECT_TRUE(std::isinf(crowd.RemainingDistance(id)));
        EXPECT_EQ(crowd.Velocity(id), glm::vec3(0.0f));
    }
    // Compared with the position read back after AddAgent, not with start, because placing an
    // agent may project it onto the mesh.
    EXPECT_EQ(crowd.Position(walker), placed);
    EXPECT_EQ(crowd.Position(lost), glm::vec3(100.0f, 0.0f, 100.0f));
    EXPECT_FALSE(crowd.Warp(walker, {500.0f, 0.0f, 500.0f}));
    EXPECT_EQ(crowd.Position(walker), placed);
}

TEST(NavCrowd, AStoppedAgentHoldsStillAndWalksOnWhenReleased) {
    Office office(5);
    NavCrowd crowd(office.mesh);
    const NavAgentId id = crowd.AddAgent(office.layout.door, kEmployee);
    crowd.SetDestination(id, office.layout.workSpots.back());
    RunUntil(crowd, 1.0f, [] { return false; });

    crowd.SetStopped(id, true);
    // Exact equality is expected below, so stopping must take effect at once, without braking over
    // further frames.
    const glm::vec3 held = crowd.Position(id);
    const float remaining = crowd.RemainingDistance(id);
    RunUntil(crowd, 1.0f, [] { return false; });
    EXPECT_EQ(crowd.Position(id), held);
    EXPECT_EQ(crowd.Velocity(id), glm::vec3(0.0f));
    EXPECT_EQ(crowd.RemainingDistance(id), remaining);
    EXPECT_FALSE(Arrived(crowd, id));

    // No new SetDestination follows: stopping keeps the path and its remaining distance, and
    // release resumes from there.
    crowd.SetStopped(id, false);
    RunUntil(crowd, 30.0f, [&] { return Arrived(crowd, id); });
    EXPECT_TRUE(Arrived(crowd, id));
}

TEST(NavCrowd, ASpotInsideAWallIsReachedAtItsProjection) {
    Office office(5);
    NavCrowd crowd(office.mesh);
    const NavAgentId id = crowd.AddAgent(office.layout.workSpots.back(), kEmployee);
    const glm::vec3 inWall{-0.45f, 0.0f, 3.0f};  // in the first column's wall at cell (0, 3)
    crowd.SetDestination(id, inWall);
    RunUntil(crowd, 30.0f, [&] { return Arrived(crowd, id); });
    EXPECT_TRUE(Arrived(crowd, id));
    // The path is judged against the projected point, not the raw one inside the wall, so it
    // counts as complete.
    EXPECT_FALSE(crowd.IsPathPartial(id));
    EXPECT_GT(crowd.Destination(id).x, -0.4f);  // on the floor in front of the wall
    EXPECT_LT(glm::distance(crowd.Destination(id), inWall), 0.5f);
}

TEST(NavCrowd, HandlesOfRemovedAgentsReadAsInvalid) {
    Office office(3);
    // Room for two agents, so the third AddAgent must fail and the later one can only fit into the
    // place freed by removing a.
    NavCrowd crowd(office.mesh, 2);
    const NavAgentId a = crowd.AddAgent(office.layout.door);
    const NavAgentId b = crowd.AddAgent(office.layout.door);
    EXPECT_FALSE(crowd.IsValid(crowd.AddAgent(office.layout.door)));  // full
    crowd.RemoveAgent(a);
    EXPECT_FALSE(crowd.IsValid(a));
    EXPECT_FALSE(crowd.SetDestination(a, office.layout.workSpots[0]));
    // A handle has to carry more than its slot: if c compared equal to a, code still holding the
    // old handle would steer the new agent.
    const NavAgentId c = crowd.AddAgent(office.layout.door);
    EXPECT_TRUE(crowd.IsValid(c));
    EXPECT_NE(c, a);  // the slot is reused, the handle is not
    EXPECT_FALSE(crowd.IsValid(a));
    EXPECT_TRUE(crowd.IsValid(b));
    EXPECT_EQ(crowd.AgentCount(), 2);
}

}  // namespace
