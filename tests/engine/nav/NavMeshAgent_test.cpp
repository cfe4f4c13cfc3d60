/*
 * Tests navigation through world objects and runtime frames instead of calling the mesh and crowd
 * directly. The fixture registers the navigation service, hooks its Step into the frame, places
 * one walkable and one obstacle modifier, asks the surface to build, and runs frames until the
 * bake is done. Tests then spawn agents, run more frames and read the results from agents and
 * transforms. The service and hook have to be in place before the build, since those frames are
 * what carry it forward.
 */
#include <gtest/gtest.h>

#include "engine/app/Runtime.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavModifier.h"
#include "engine/nav/NavSystem.h"

namespace {

using engine::NavModifier;

// A 10 x 10 floor with one wall across the middle, baked through the
// components the game uses, and agents stepped by the runtime's frame.
class NavComponents : public ::testing::Test {
protected:
    NavComponents() {
        engine::World& w = runtime.world();
        // Each frame then advances the clock by the same 1/60 s however fast the machine runs, so
        // frame counts translate into simulated time.
        w.clock().SetFixedStep(1.0 / 60.0);
        // The world owns the service; nav is a borrowed pointer that stays valid as long as
        // runtime does.
        nav = &w.SetService(std::make_unique<engine::NavSystem>());
        // The wait loop at the end of this constructor relies on this hook to move the bake along.
        runtime.SetNavigationHook([this] { nav->Step(runtime.world().clock().deltaTime()); });
        engine::GameObject& floor = w.CreateGameObject("floor");
        floor.transform().SetPosition({5, 0, 5});
        // The centre is relative to the object at (5, 0, 5), and the last vector holds half sizes.
        // The floor thus covers 0 to 10 in x and z, with its top at height 0.
        floor.AddComponent<NavModifier>(NavModifier::Kind::Walkable, glm::vec3(0, -0.05f, 0),
                                        glm::vec3(5, 0.05f, 5));
        engine::GameObject& wall = w.CreateGameObject("wall");
        wall.transform().SetPosition({5, 1, 5});
        // Covers x from 2 to 8 and z from 4.9 to 5.1, which leaves a 2 m passage at either end for
        // the agent to go around.
        wall.AddComponent<NavModifier>(NavModifier::Kind::Obstacle, glm::vec3(0),
                                       glm::vec3(3, 1, 0.1f));
        surface = &floor.AddComponent<engine::NavMeshSurface>();
        surface->BuildNavMesh();
        while (nav->mesh().IsRebuilding()) runtime.RunFrame();
    }

    engine::NavMeshAgent& Spawn(glm::vec3 at) {
        engine::GameObject& go = runtime.world().CreateGameObject("walker");
        go.transform().SetPosition(at);
        return go.AddComponent<engine::NavMeshAgent>();
    }

    engine::Runtime runtime;
    engine::NavSystem* nav = nullptr;
    engine::NavMeshSurface* surface = nullptr;
};

TEST_F(NavComponents, SurfaceReadsTheModifiersAndAnAgentWalksAroundTheWall) {
    EXPECT_EQ(surface->lastGeometry().walkables.size(), 1u);
    EXPECT_EQ(surface->lastGeometry().obstacles.size(), 1u);
    engine::NavMeshAgent& agent = Spawn({5, 0, 2});
    agent.SetSpeed(3.0f);
    ASSERT_TRUE(agent.SetDestination({5, 0, 8}));
    runtime.RunFrame();
    EXPECT_FALSE(agent.pathPending());
    // The straight line from z = 2 to z = 8 is 6 m. Going round an end of the wall at x = 2 takes
    // two legs of about 4.24 m, roughly 8.5 m in all.
    EXPECT_GT(agent.remainingDistance(), 6.0f);  // around the wall, not through it
    for (int i = 0; i < 600 && !(agent.remainingDistance() < 0.1f); ++i) runtime.RunFrame();
    EXPECT_LT(agent.remainingDistance(), 0.1f);
    EXPECT_NEAR(agent.transform().position().z, 8.0f, 0.1f);
    // It turned to face where it walked last (+z).
    EXPECT_GT(agent.transform().forward().z, 0.5f);
}

TEST_F(NavComponents, AnObjectPlacedByHandStaysWhereItWasPut) {
    engine::NavMeshAgent& agent = Spawn({1, 0, 1});
    runtime.RunFrame();
    // Deliberately a little above the floor. The exact comparison after several frames shows that
    // an idle agent does not write its projected position back over one set by hand.
    const glm::vec3 snap{2.03f, 0.02f, 1.51f};
    agent.transform().SetPosition(snap);
    for (int i = 0; i < 5; ++i) runtime.RunFrame();
    EXPECT_EQ(agent.transform().position(), snap);
    EXPECT_TRUE(agent.isOnNavMesh());
}

TEST_F(NavComponents, ADisabledAgentLeavesTheCrowdAndADestroyedOneToo) {
    engine::NavMeshAgent& a = Spawn({1, 0, 1});
    EXPECT_EQ(nav->crowd().AgentCount(), 1);
    a.SetEnabled(false);
    EXPECT_EQ(nav->crowd().AgentCount(), 0);
    // While disabled the agent has no place in the crowd, so requests are refused and the distance
    // reads as infinite instead of keeping an old value.
    EXPECT_FALSE(a.SetDestination({2, 0, 2}));
    EXPECT_EQ(a.remainingDistance(), std::numeric_limits<float>::infinity());
    // Enabled again so that the destruction, not the earlier disabling, has to take it out of the
    // crowd. The frame afterwards lets the removal take effect.
    a.SetEnabled(true);
    runtime.world().Destroy(a.gameObject());
    runtime.RunFrame();
    EXPECT_EQ(nav->crowd().AgentCount(), 0);
}

}  // namespace
