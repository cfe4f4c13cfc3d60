/*
 * Builds real offices and checks that they can be crossed on foot. For a given size, the helper
 * lets OfficeGenerator assemble an office from the OfficeTemplates in a running world, then builds
 * its own NavMesh from the geometry of the baked surface. Desk, idle and window points are
 * gathered into one list, and a path is sought from the door to each and back. The test repeats
 * this for several sizes and two agent radii.
 */
#include "game/content/OfficeTemplates.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/app/Runtime.h"
#include "engine/core/ScopedLogCapture.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSurface.h"
#include "game/office/IdlePoint.h"
#include "game/office/OfficeDesk.h"
#include "game/office/OfficeGenerator.h"
#include "game/office/WindowPoint.h"

namespace game {
namespace {

struct Target {
    std::string what;
    glm::vec3 position;
};

// Bakes the built office the way the game does and walks from the door to
// every spot an employee is ever sent to, and back.
void expectEverySpotReachable(int size, float agentRadius) {
    engine::ScopedLogCapture quiet;
    engine::Runtime runtime;
    engine::World& world = runtime.world();
    world.clock().SetFixedStep(1.0 / 32.0);
    auto& generator = world.CreateGameObject("Office").AddComponent<OfficeGenerator>();
    OfficeTemplates::Make().ApplyTo(generator);
    // The loop below runs for 0.2 s per unit of size plus one second, so size 7 runs until 2.4 s.
    generator.InitOffice(size);
    while (world.clock().time() < 0.1 * (2 * size) + 1.0) runtime.RunFrame();

    auto surfaces = world.FindObjectsOfType<engine::NavMeshSurface>();
    const engine::NavMeshSurface* baked = nullptr;
    for (auto* s : surfaces) {
        if (s->buildCount() > 0) baked = s;
    }
    ASSERT_NE(baked, nullptr);
    engine::NavMeshBuildSettings settings;
    settings.agentRadius = agentRadius;
    engine::NavMesh mesh(settings);
    // Reusing the baked geometry in a separate mesh lets the radius passed in decide how much room
    // a walker needs.
    mesh.Rebuild(baked->lastGeometry());
    ASSERT_GT(mesh.TileCount(), 0);

    std::vector<Target> targets;
    for (const auto& desk : generator.DeskList()) {
        targets.push_back({"desk", desk->Transform()->position()});
    }
    for (const auto& idle : generator.IdleList()) {
        targets.push_back({"idle", idle->transform().position()});
    }
    for (const auto& window : generator.WindowList()) {
        targets.push_back({"window", window->transform().position()});
    }
    ASSERT_NE(generator.DoorPoint(), nullptr);
    const glm::vec3 door = generator.DoorPoint()->position();
    for (const Target& t : targets) {
        SCOPED_TRACE(t.what + " at " + std::to_string(t.position.x) + "," +
                     std::to_string(t.position.z));
        const engine::NavPath there = mesh.FindPath(door, t.position);
        // The status is asserted before points.back() is read, which would be undefined on an
        // empty path. A failure leaves only this call, so the other sizes and radii still run.
        ASSERT_EQ(there.status, engine::NavPathStatus::Complete);
        EXPECT_LT(glm::distance(there.points.back(), t.position), 0.1f);
        const engine::NavPath back = mesh.FindPath(t.position, door);
        ASSERT_EQ(back.status, engine::NavPathStatus::Complete);
        EXPECT_LT(glm::distance(back.points.back(), door), 0.1f);
    }
}

TEST(OfficeTemplates, EverySpotCanBeReachedOnFootFromTheDoor) {
    for (int size : {2, 3, 4, 7}) {
        SCOPED_TRACE("size " + std::to_string(size));
        for (float radius : {0.15f, 0.2f}) expectEverySpotReachable(size, radius);
    }
}

}  // namespace
}  // namespace game
