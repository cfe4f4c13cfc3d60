/*
 * Builds the scene that the window tests draw. Build gives each cell a tile and a desk, then adds
 * the figures, and last a camera sized to the floor. The pieces go through Part, which places and
 * sizes a mesh under a parent. The tests lean on the counts and colours: a cell adds 7 renderers
 * and a figure 6, so 20 x 20 cells with 100 figures make 3400.
 */
#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "engine/anim/Renderer.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

// An office made of plain renderers, the way the game's look builds one: a
// checkered floor of `size` x `size` tiles with a desk on each (top, two
// legs, a monitor, its glowing screen, a chair) and `employees` figures of
// six boxes each, seen by an orthographic camera that frames it all.
namespace test_office {

// The position is local to the parent, or to the world when that is null. The scale is the part's
// full size: a desk leg 0.72 high and centred at 0.36 stands on the floor.
inline engine::Renderer& Part(engine::World& world, engine::Transform* parent,
                              engine::Renderer::Mesh mesh, const engine::Color& color,
                              const glm::vec3& position, const glm::vec3& scale) {
    engine::GameObject& go = world.CreateGameObject("Part", parent);
    go.transform().SetLocalPosition(position);
    go.transform().SetLocalScale(scale);
    return go.AddComponent<engine::Renderer>(mesh, color);
}

inline engine::Camera& AddCamera(engine::World& world, float orthographicSize,
                                 const glm::vec3& lookAt = glm::vec3(0.0f)) {
    engine::GameObject& go = world.CreateGameObject("Camera");
    // The camera stands 12 * sqrt(2), about 17, away along the ground and 17 up, so pitched and
    // turned by 45 degrees it looks straight at lookAt.
    go.transform().SetPosition(lookAt + glm::vec3(-12.0f, 17.0f, -12.0f));
    go.transform().SetEulerAngles({45.0f, 45.0f, 0.0f});
    auto& camera = go.AddComponent<engine::Camera>();
    camera.SetOrthographicSize(orthographicSize);
    // In bytes about 41, 51 and 69, which the pixel tests compare with.
    camera.SetBackgroundColor({0.16f, 0.2f, 0.27f, 1.0f});
    return camera;
}

inline void AddFigure(engine::World& world, const glm::vec3& at, const engine::Color& shirt) {
    using M = engine::Renderer::Mesh;
    engine::GameObject& root = world.CreateGameObject("Employee");
    root.transform().SetPosition(at);
    engine::Transform* t = &root.transform();
    const engine::Color skin{0.96f, 0.78f, 0.62f, 1.0f};
    const engine::Color trousers{0.18f, 0.2f, 0.3f, 1.0f};
    Part(world, t, M::Box, shirt, {0.0f, 0.95f, 0.0f}, {0.5f, 0.6f, 0.3f});
    Part(world, t, M::Box, skin, {0.0f, 1.45f, 0.0f}, {0.32f, 0.32f, 0.32f});
    Part(world, t, M::Box, shirt, {-0.33f, 0.95f, 0.0f}, {0.14f, 0.55f, 0.14f});
    Part(world, t, M::Box, shirt, {0.33f, 0.95f, 0.0f}, {0.14f, 0.55f, 0.14f});
    Part(world, t, M::Box, trousers, {-0.13f, 0.33f, 0.0f}, {0.18f, 0.65f, 0.2f});
    Part(world, t, M::Box, trousers, {0.13f, 0.33f, 0.0f}, {0.18f, 0.65f, 0.2f});
}

inline void AddDesk(engine::World& world, const glm::vec3& at) {
    using M = engine::Renderer::Mesh;
    engine::GameObject& root = world.CreateGameObject("Desk");
    root.transform().SetPosition(at);
    engine::Transform* t = &root.transform();
    const engine::Color wood{0.72f, 0.52f, 0.33f, 1.0f};
    Part(world, t, M::Box, wood, {0.0f, 0.72f, 0.0f}, {1.4f, 0.06f, 0.7f});
    Part(world, t, M::Box, wood, {-0.62f, 0.36f, 0.0f}, {0.06f, 0.72f, 0.6f});
    Part(world, t, M::Box, wood, {0.62f, 0.36f, 0.0f}, {0.06f, 0.72f, 0.6f});
    Part(world, t, M::Box, {0.2f, 0.2f, 0.22f, 1.0f}, {0.0f, 0.98f, 0.15f}, {0.5f, 0.36f, 0.05f});
    // The monitor's front is at 0.15 - 0.025 = 0.125, so the screen at 0.12 lies just in front of
    // it, on the side the camera looks from.
    Part(world, t, M::Quad, {0.45f, 0.8f, 1.0f, 1.0f}, {0.0f, 0.98f, 0.12f}, {0.44f, 0.3f, 1.0f});
    Part(world, t, M::Cylinder, {0.25f, 0.3f, 0.45f, 1.0f}, {0.0f, 0.25f, -0.55f},
         {0.45f, 0.5f, 0.45f});
}

// Floor cells are 2 x 2 world units; the office is centred on the origin.
inline void Build(engine::World& world, int size, int employees) {
    using M = engine::Renderer::Mesh;
    const float cell = 2.0f;
    // Centre of the first cell: -3 for size 4, which puts the cells at -3, -1, 1 and 3.
    const float origin = -cell * static_cast<float>(size - 1) * 0.5f;
    for (int z = 0; z < size; ++z) {
        for (int x = 0; x < size; ++x) {
            const glm::vec3 p(origin + cell * static_cast<float>(x), 0.0f,
                              origin + cell * static_cast<float>(z));
            const bool light = (x + z) % 2 == 0;
            // Lowered by half its thickness, so the floor's top is at y = 0, where desks and
            // figures stand.
            auto& tile = Part(world, nullptr, M::Box,
                              light ? engine::Color{0.86f, 0.84f, 0.78f, 1.0f}
                                    : engine::Color{0.55f, 0.6f, 0.66f, 1.0f},
                              p - glm::vec3(0.0f, 0.05f, 0.0f), {cell, 0.1f, cell});
            tile.SetCastShadows(false);
            AddDesk(world, p);
        }
    }
    const engine::Color shirts[] = {
        {0.85f, 0.25f, 0.22f, 1.0f}, {0.2f, 0.55f, 0.3f, 1.0f}, {0.95f, 0.75f, 0.2f, 1.0f}};
    for (int i = 0; i < employees; ++i) {
        // Fills cells row by row and starts over after size * size figures; size must not be 0
        // when there are employees.
        const int x = i % size;
        const int z = (i / size) % size;
        AddFigure(world,
                  {origin + cell * static_cast<float>(x) + 0.5f, 0.0f,
                   origin + cell * static_cast<float>(z) - 0.6f},
                  shirts[i % 3]);
    }
    // The half-height seen is 1.24 times size. A floor corner lies size * sqrt(2) from the centre,
    // which the 45 degree tilt shortens to size, so a margin is left for what stands there.
    AddCamera(world, cell * static_cast<float>(size) * 0.62f);
}

}  // namespace test_office
