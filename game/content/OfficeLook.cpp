#include "game/content/OfficeLook.h"

#include <string>
#include <utility>

#include "engine/anim/Renderer.h"
#include "engine/core/Color.h"

namespace game {

namespace {

using engine::Color;
using engine::Renderer;
using engine::Template;

// A warm, calm palette: light oak floor, cream walls, teal accents.
constexpr Color kFloorOak{0.80f, 0.68f, 0.52f, 1.0f};
constexpr Color kWallCream{0.93f, 0.90f, 0.82f, 1.0f};
constexpr Color kSkirting{0.55f, 0.45f, 0.38f, 1.0f};
constexpr Color kDeskWood{0.62f, 0.44f, 0.30f, 1.0f};
constexpr Color kMetal{0.35f, 0.37f, 0.40f, 1.0f};
constexpr Color kScreenGlow{0.45f, 0.80f, 0.95f, 1.0f};
constexpr Color kChairTeal{0.20f, 0.55f, 0.55f, 1.0f};
constexpr Color kGlass{0.65f, 0.85f, 0.95f, 0.6f};
constexpr Color kDoorWood{0.50f, 0.32f, 0.22f, 1.0f};
constexpr Color kBossRed{0.65f, 0.20f, 0.22f, 1.0f};
constexpr Color kSignYellow{0.98f, 0.82f, 0.25f, 1.0f};
constexpr Color kLeafGreen{0.30f, 0.62f, 0.32f, 1.0f};
constexpr Color kPotTerracotta{0.76f, 0.42f, 0.30f, 1.0f};
constexpr Color kSofaBlue{0.30f, 0.42f, 0.68f, 1.0f};
constexpr Color kWaterBlue{0.55f, 0.78f, 0.95f, 0.8f};
constexpr Color kWhite{0.95f, 0.95f, 0.95f, 1.0f};

// A shape as a child: centre and size in the piece's local units.
void shape(Template& t, std::string name, Renderer::Mesh mesh, glm::vec3 center, glm::vec3 size,
           Color color) {
    Template part;
    part.name = std::move(name);
    part.position = center;
    part.scale = size;
    part.With<Renderer>([mesh, color](Renderer& r) {
        r.SetMesh(mesh);
        r.SetColor(color);
    });
    t.Child(std::move(part));
}

void box(Template& t, std::string name, glm::vec3 center, glm::vec3 size, Color color) {
    shape(t, std::move(name), Renderer::Mesh::Box, center, size, color);
}

// The wall along the cell's outer edge, with a darker skirting board.
void outerWall(Template& t, float height = 2.0f) {
    box(t, "WallLook", {-0.45f, height * 0.5f, 0.0f}, {0.1f, height, 1.0f}, kWallCream);
    box(t, "Skirting", {-0.39f, 0.05f, 0.0f}, {0.02f, 0.1f, 1.0f}, kSkirting);
}

}  // namespace

void OfficeLook::Floor(Template& t) {
    box(t, "FloorLook", {0.0f, -0.05f, 0.0f}, {0.98f, 0.1f, 0.98f}, kFloorOak);
}

void OfficeLook::Desk(Template& t) {
    box(t, "Top", {0.0f, 0.72f, -0.25f}, {0.64f, 0.05f, 0.34f}, kDeskWood);
    box(t, "LegLeft", {-0.28f, 0.35f, -0.25f}, {0.05f, 0.7f, 0.3f}, kMetal);
    box(t, "LegRight", {0.28f, 0.35f, -0.25f}, {0.05f, 0.7f, 0.3f}, kMetal);
    box(t, "Monitor", {0.0f, 0.92f, -0.36f}, {0.32f, 0.22f, 0.03f}, kMetal);
    box(t, "Screen", {0.0f, 0.92f, -0.344f}, {0.28f, 0.18f, 0.005f}, kScreenGlow);
    box(t, "Keyboard", {0.0f, 0.755f, -0.16f}, {0.26f, 0.02f, 0.08f}, kWhite);
    shape(t, "ChairSeat", Renderer::Mesh::Cylinder, {0.0f, 0.45f, 0.25f}, {0.3f, 0.06f, 0.3f},
          kChairTeal);
    box(t, "ChairBack", {0.0f, 0.7f, 0.38f}, {0.28f, 0.4f, 0.04f}, kChairTeal);
}

void OfficeLook::HolidaySign(Template& t) {
    box(t, "Board", {0.0f, 0.12f, 0.0f}, {0.3f, 0.2f, 0.02f}, kSignYellow);
    box(t, "Post", {0.0f, -0.05f, 0.0f}, {0.03f, 0.16f, 0.03f}, kMetal);
}

void OfficeLook::Wall(Template& t) {
    outerWall(t);
}

void OfficeLook::WallWithWindow(Template& t) {
    // Solid below and above the opening, the sash sits in between.
    box(t, "Below", {-0.45f, 0.4f, 0.0f}, {0.1f, 0.8f, 1.0f}, kWallCream);
    box(t, "Above", {-0.45f, 1.8f, 0.0f}, {0.1f, 0.4f, 1.0f}, kWallCream);
    box(t, "SideA", {-0.45f, 1.2f, -0.42f}, {0.1f, 0.8f, 0.16f}, kWallCream);
    box(t, "SideB", {-0.45f, 1.2f, 0.42f}, {0.1f, 0.8f, 0.16f}, kWallCream);
    box(t, "Sill", {-0.38f, 0.81f, 0.0f}, {0.08f, 0.03f, 0.7f}, kWhite);
}

void OfficeLook::Window(Template& t) {
    box(t, "Pane", {0.0f, 0.0f, 0.0f}, {0.02f, 0.76f, 0.66f}, kGlass);
    box(t, "Frame", {0.0f, 0.0f, 0.0f}, {0.03f, 0.04f, 0.68f}, kWhite);
}

void OfficeLook::DoorFrame(Template& t) {
    box(t, "Above", {-0.45f, 1.7f, 0.0f}, {0.1f, 0.6f, 1.0f}, kWallCream);
    box(t, "SideA", {-0.45f, 0.7f, -0.42f}, {0.1f, 1.4f, 0.16f}, kWallCream);
    box(t, "SideB", {-0.45f, 0.7f, 0.42f}, {0.1f, 1.4f, 0.16f}, kWallCream);
}

void OfficeLook::DoorPanel(Template& t) {
    box(t, "Leaf", {-0.05f, 0.7f, 0.0f}, {0.05f, 1.4f, 0.66f}, kDoorWood);
    shape(t, "Knob", Renderer::Mesh::Sphere, {0.0f, 0.7f, 0.25f}, glm::vec3(0.06f), kMetal);
}

void OfficeLook::BossCorner(Template& t) {
    box(t, "Carpet", {0.0f, -0.09f, 0.0f}, {0.98f, 0.02f, 0.98f}, kBossRed);
    box(t, "WallA", {0.0f, 0.9f, -0.45f}, {1.0f, 2.0f, 0.1f}, kWallCream);
    box(t, "WallB", {0.45f, 0.9f, 0.0f}, {0.1f, 2.0f, 1.0f}, kWallCream);
    box(t, "BigDesk", {0.25f, 0.3f, -0.25f}, {0.4f, 0.8f, 0.4f}, kDeskWood);
    shape(t, "Boss", Renderer::Mesh::Cylinder, {0.3f, 0.9f, -0.3f}, {0.18f, 0.5f, 0.18f}, kMetal);
    shape(t, "BossHead", Renderer::Mesh::Sphere, {0.3f, 1.25f, -0.3f}, glm::vec3(0.16f), kSkirting);
}

void OfficeLook::CoffeeMachine(Template& t) {
    box(t, "Body", {-0.27f, 0.65f, 0.0f}, {0.24f, 1.3f, 0.4f}, kMetal);
    box(t, "Panel", {-0.148f, 0.95f, 0.0f}, {0.005f, 0.3f, 0.3f}, kScreenGlow);
    shape(t, "Cup", Renderer::Mesh::Cylinder, {-0.17f, 0.55f, 0.0f}, {0.06f, 0.08f, 0.06f}, kWhite);
}

void OfficeLook::Sofa(Template& t) {
    box(t, "Seat", {-0.27f, 0.22f, 0.0f}, {0.24f, 0.44f, 0.84f}, kSofaBlue);
    box(t, "Back", {-0.36f, 0.5f, 0.0f}, {0.06f, 0.4f, 0.84f}, kSofaBlue);
    box(t, "ArmA", {-0.27f, 0.35f, -0.40f}, {0.24f, 0.3f, 0.04f}, kSofaBlue);
    box(t, "ArmB", {-0.27f, 0.35f, 0.40f}, {0.24f, 0.3f, 0.04f}, kSofaBlue);
}

void OfficeLook::Plant(Template& t) {
    shape(t, "Pot", Renderer::Mesh::Cylinder, {-0.29f, 0.18f, 0.0f}, {0.2f, 0.36f, 0.2f},
          kPotTerracotta);
    shape(t, "Leaves", Renderer::Mesh::Sphere, {-0.29f, 0.7f, 0.0f}, {0.3f, 0.7f, 0.3f},
          kLeafGreen);
}

void OfficeLook::WaterCooler(Template& t) {
    box(t, "Stand", {-0.29f, 0.45f, 0.0f}, {0.2f, 0.9f, 0.2f}, kWhite);
    shape(t, "Bottle", Renderer::Mesh::Cylinder, {-0.29f, 1.05f, 0.0f}, {0.18f, 0.3f, 0.18f},
          kWaterBlue);
}

}  // namespace game
