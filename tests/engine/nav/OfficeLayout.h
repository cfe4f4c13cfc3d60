#pragma once

// The office as the office builder lays it out, reduced to what the navigation
// bake reads: floor tiles, wall pieces, the boss's corner, idle objects, desks,
// and the spots employees walk to. Shared by the nav tests and benchmarks.

#include <cmath>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/nav/NavGeometry.h"

namespace nav_test {

struct OfficeLayout {
    int size = 0;
    engine::NavGeometry geometry;
    glm::vec3 door{0.0f};
    std::vector<glm::vec3> workSpots;  // one per desk, in placement order
    std::vector<glm::vec3> idlePoints;
    std::vector<glm::vec3> windowPoints;
};

// A piece's own frame to the world: the piece sits at its cell's centre, turned by yaw.
inline glm::vec3 PieceToWorld(int cellX, int cellZ, float yawDegrees, glm::vec3 local) {
    const float yaw = yawDegrees * 3.14159265358979f / 180.0f;
    const float c = std::cos(yaw), s = std::sin(yaw);
    return {static_cast<float>(cellX) + c * local.x + s * local.z, local.y,
            static_cast<float>(cellZ) - s * local.x + c * local.z};
}

inline engine::NavBox PieceBox(int cellX, int cellZ, float yawDegrees, glm::vec3 localCenter,
                               glm::vec3 halfExtents) {
    return {PieceToWorld(cellX, cellZ, yawDegrees, localCenter), halfExtents, yawDegrees};
}

// Pieces in their own frame. A wall piece with yaw 0 stands on a first-column cell
// along its outer (-x) edge; yaw -90 turns it onto the first row's outer (-z) edge.
inline constexpr glm::vec3 kWallCenter{-0.45f, 1.0f, 0.0f}, kWallHalf{0.05f, 1.0f, 0.5f};
inline constexpr glm::vec3 kDoorPoint{-0.1f, 0.0f, 0.0f};
inline constexpr glm::vec3 kWindowPoint{-0.15f, 0.0f, 0.0f};
inline constexpr glm::vec3 kIdleCenter{-0.25f, 0.25f, 0.0f}, kIdleHalf{0.15f, 0.25f, 0.2f};
inline constexpr glm::vec3 kIdlePoint{0.25f, 0.0f, 0.0f};
// A desk fills the far (+z) side of its cell; the employee works on the near side.
inline constexpr glm::vec3 kDeskCenter{0.0f, 0.375f, 0.25f}, kDeskHalf{0.4f, 0.375f, 0.2f};
inline constexpr glm::vec3 kWorkSpot{0.0f, 0.0f, -0.25f};

// Adds office step s (s >= 1): step 1 is the boss's corner, step s >= 2 the ring of
// cells whose larger coordinate is s - 1.
inline void AddOfficeStep(OfficeLayout& office, int s) {
    engine::NavGeometry& g = office.geometry;
    office.size = s;
    if (s == 1) {
        g.AddObstacle({{0.0f, 0.5f, 0.0f}, {0.4f, 0.4f, 0.4f}, 90.0f});
        return;
    }
    const int last = s - 1;
    for (int i = 0; i < s; ++i) {
        g.AddWalkable(
            {{static_cast<float>(i), -0.05f, static_cast<float>(last)}, {0.5f, 0.05f, 0.5f}});
        if (i < last)
            g.AddWalkable(
                {{static_cast<float>(last), -0.05f, static_cast<float>(i)}, {0.5f, 0.05f, 0.5f}});
    }
    // First column piece (yaw 0): the door at step 2, then plain walls on odd steps
    // and windows on even ones; first row piece (yaw -90): windows on odd steps.
    g.AddObstacle(PieceBox(0, last, 0.0f, kWallCenter, kWallHalf));
    if (s == 2) office.door = PieceToWorld(0, last, 0.0f, kDoorPoint);
    if (s >= 4 && s % 2 == 0)
        office.windowPoints.push_back(PieceToWorld(0, last, 0.0f, kWindowPoint));
    g.AddObstacle(PieceBox(last, 0, -90.0f, kWallCenter, kWallHalf));
    if (s % 2 == 1) office.windowPoints.push_back(PieceToWorld(last, 0, -90.0f, kWindowPoint));

    const bool odd = s % 2 == 1;
    const int idleX = odd ? 0 : last, idleZ = odd ? last : 0;
    const float idleYaw = odd ? 0.0f : -90.0f;
    g.AddObstacle(PieceBox(idleX, idleZ, idleYaw, kIdleCenter, kIdleHalf));
    office.idlePoints.push_back(PieceToWorld(idleX, idleZ, idleYaw, kIdlePoint));

    auto desk = [&](int x, int z) {
        g.AddObstacle(PieceBox(x, z, 0.0f, kDeskCenter, kDeskHalf));
        office.workSpots.push_back(PieceToWorld(x, z, 0.0f, kWorkSpot));
    };
    for (int i = 1; i < s; ++i) {
        desk(i, last);
        if (i < last) desk(last, i);
    }
}

// An office of `size` steps (cells 0..size-1 on both axes).
inline OfficeLayout BuildOfficeLayout(int size) {
    OfficeLayout office;
    for (int s = 1; s <= size; ++s) AddOfficeStep(office, s);
    return office;
}

}  // namespace nav_test
