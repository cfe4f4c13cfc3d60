#pragma once

#include <glm/vec3.hpp>
#include <vector>

namespace engine {

// A box in world space: centre, half extents along its own axes, and a turn
// about the vertical axis. Units are world units (metres).
struct NavBox {
    glm::vec3 center{0.0f};
    glm::vec3 halfExtents{0.0f};  // [Limit: >= 0 on every axis]
    float yawDegrees = 0.0f;      // about +y, as glm::angleAxis turns (+90 takes +x to -z)
};

// What a navigation-mesh bake reads, nothing more. Floor pieces are walkable:
// the top face of each is where agents stand. Obstacles are solid: wherever one
// stands, the mesh is cut out beneath it and around it by the agent radius, and
// no agent ever stands on top of one. Order does not matter, and the same
// geometry always bakes the same mesh.
struct NavGeometry {
    std::vector<NavBox> walkables;
    std::vector<NavBox> obstacles;

    void AddWalkable(const NavBox& box) { walkables.push_back(box); }
    void AddObstacle(const NavBox& box) { obstacles.push_back(box); }
    void Clear() {
        walkables.clear();
        obstacles.clear();
    }
};

}  // namespace engine
