#pragma once

namespace engine {
class NavMeshSurface;
}

namespace game {

// Rebuilds the office's walkable mesh from the scene's current geometry.
class NavigationBaker {
public:
    NavigationBaker() = delete;

    static void BakeNavMesh(engine::NavMeshSurface& surface);
};

}  // namespace game
