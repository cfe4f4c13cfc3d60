#include "game/content/OfficeTemplates.h"

#include <memory>
#include <string>
#include <utility>

#include "engine/anim/Animator.h"
#include "engine/core/Mathf.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavModifier.h"
#include "game/content/HingeSwing.h"
#include "game/content/OfficeLook.h"
#include "game/office/DoorAnimation.h"
#include "game/office/DoorPoint.h"
#include "game/office/IdlePoint.h"
#include "game/office/OfficeDesk.h"
#include "game/office/OfficeGenerator.h"
#include "game/office/SetAnimationDesk.h"
#include "game/office/WindowAnimation.h"
#include "game/office/WindowPoint.h"

namespace game {

namespace {

using engine::NavModifier;
using engine::Template;

// Local units; a cell spans -0.5 .. 0.5 on x and z.
constexpr float kWallHeight = OfficeLook::kWallHeight;
constexpr float kWallThickness = OfficeLook::kWallThickness;

// Arrivals take the spot's turn: these face what the employee came for.
glm::quat facing(float yaw) {
    return engine::Mathf::EulerDegrees({0.0f, yaw, 0.0f});
}
constexpr float kFacingWall = -90.0f;  // towards local -x
constexpr float kFacingDesk = 180.0f;  // towards local -z

Template& withBox(Template& t, NavModifier::Kind kind, glm::vec3 center, glm::vec3 halfExtents) {
    return t.With<NavModifier>([=](NavModifier& m) {
        m.kind = kind;
        m.center = center;
        m.halfExtents = halfExtents;
    });
}

// The wall along the outer edge of a first-row or first-column cell.
Template& withOuterWall(Template& t) {
    return withBox(t, NavModifier::Kind::Obstacle,
                   {-0.5f + kWallThickness * 0.5f, kWallHeight * 0.5f, 0.0f},
                   {kWallThickness * 0.5f, kWallHeight * 0.5f, 0.5f});
}

Template marker(std::string name, glm::vec3 position, glm::quat rotation = glm::quat(1, 0, 0, 0)) {
    Template t;
    t.name = std::move(name);
    t.position = position;
    t.rotation = rotation;
    return t;
}

engine::TemplatePtr share(Template t) {
    return std::make_shared<const Template>(std::move(t));
}

Template makeFloor() {
    Template t;
    t.name = "FloorTile";
    // Top face at y = 0, where agents stand.
    withBox(t, NavModifier::Kind::Walkable, {0.0f, -0.05f, 0.0f}, {0.5f, 0.05f, 0.5f});
    t.With<engine::NavMeshSurface>();
    OfficeLook::Floor(t);
    return t;
}

Template makeDesk() {
    Template t;
    t.name = "Desk";
    // The desk fills the back of its cell; the front is the aisle with the chair.
    constexpr float kDeskHalfHeight = OfficeLook::kDeskHeight * 0.5f;
    withBox(t, NavModifier::Kind::Obstacle, {0.0f, kDeskHalfHeight, -0.25f},
            {0.32f, kDeskHalfHeight, 0.17f});
    t.With<SetAnimationDesk>();
    t.With<OfficeDesk>();
    t.Child(marker("WorkSpot", {0.0f, 0.0f, 0.25f}, facing(kFacingDesk)));
    // Stood on the desk top, in front of the keyboard, facing the room.
    Template sign = marker("HolidaySign", {-0.17f, 0.45f, -0.12f}, facing(-10.0f));
    sign.active = false;
    OfficeLook::HolidaySign(sign);
    t.Child(std::move(sign));
    t.link = [](engine::GameObject& root) {
        root.GetComponent<OfficeDesk>()->fixedTransform =
            &root.transform().Find("WorkSpot")->gameObject();
        root.GetComponent<SetAnimationDesk>()->holidayCartel =
            &root.transform().Find("HolidaySign")->gameObject();
    };
    OfficeLook::Desk(t);
    return t;
}

Template makeWall() {
    Template t;
    t.name = "Wall";
    withOuterWall(t);
    OfficeLook::Wall(t);
    return t;
}

Template makeWallWindow() {
    Template t;
    t.name = "WallWindow";
    withOuterWall(t);
    Template window =
        marker("Window", {-0.5f + kWallThickness * 0.5f,
                          (OfficeLook::kWindowBottom + OfficeLook::kWindowTop) * 0.5f, 0.0f});
    window.With<engine::Animator>([](engine::Animator& a) {
        a.AddState("Close", engine::AnimationClip(0.4f, false));
        a.AddState("Open", engine::AnimationClip(0.4f, false));
    });
    window.With<WindowAnimation>();
    window.With<HingeSwing>([](HingeSwing& h) {
        // Swung out, away from the room.
        h.poses = {{"Open", -75.0f, false}, {"Close", 0.0f, false}};
    });
    OfficeLook::Window(window);
    t.Child(std::move(window));
    // Just inside the wall, where a raging employee climbs out.
    Template point = marker("WindowPoint", {-0.15f, 0.0f, 0.0f}, facing(kFacingWall));
    point.With<WindowPoint>();
    t.Child(std::move(point));
    OfficeLook::WallWithWindow(t);
    return t;
}

Template makeDoor() {
    Template t;
    t.name = "Door";
    withOuterWall(t);
    Template panel = marker("DoorPanel", {-0.5f + kWallThickness, 0.0f, 0.0f});
    panel.With<engine::Animator>([](engine::Animator& a) {
        a.AddState(std::string(DoorAnimation::kRestState), engine::AnimationClip(1.0f, true));
        // Swings open and shut again, then rests so the next arrival swings it anew.
        a.AddState("Door",
                   engine::AnimationClip(1.0f, false,
                                         {{1.0f, std::string(DoorAnimation::kSwingEndedEvent)}}));
    });
    panel.With<DoorAnimation>();
    panel.With<HingeSwing>([](HingeSwing& h) {
        // Into the room and shut again.
        h.poses = {{std::string(DoorAnimation::kRestState), 0.0f, false}, {"Door", 85.0f, true}};
    });
    OfficeLook::DoorPanel(panel);
    t.Child(std::move(panel));
    Template point = marker("DoorPoint", {0.0f, 0.0f, 0.0f});
    point.With<DoorPoint>();
    t.Child(std::move(point));
    OfficeLook::DoorFrame(t);
    return t;
}

Template makeBoss() {
    Template t;
    t.name = "BossCorner";
    // Placed 0.1 up and turned by 90 degrees: local (x, z) lands on world
    // (z, -x), so the local (+x, -z) quadrant is the world's outer corner.
    withBox(t, NavModifier::Kind::Walkable, {0.0f, -0.15f, 0.0f}, {0.5f, 0.05f, 0.5f});
    // The boss's desk and chair fill the corner square from kBossDeskMin out.
    constexpr float kDeskHalf = (0.5f - OfficeLook::kBossDeskMin) * 0.5f;
    constexpr float kDeskHalfHeight = OfficeLook::kBossDeskHeight * 0.5f;
    withBox(t, NavModifier::Kind::Obstacle,
            {0.5f - kDeskHalf, -0.1f + kDeskHalfHeight, -0.5f + kDeskHalf},
            {kDeskHalf, kDeskHalfHeight, kDeskHalf});
    constexpr float kHalfWall = kWallHeight * 0.5f;
    withBox(t, NavModifier::Kind::Obstacle, {0.0f, -0.1f + kHalfWall, -0.45f},
            {0.5f, kHalfWall, 0.05f});
    withBox(t, NavModifier::Kind::Obstacle, {0.45f, -0.1f + kHalfWall, 0.0f},
            {0.05f, kHalfWall, 0.5f});
    OfficeLook::BossCorner(t);
    return t;
}

// An object against the outer wall with its idle spots in front of it.
// depth and halfWidth: local units of the obstacle; spots: z offsets of the idle points.
Template makeIdle(std::string name, float depth, float halfWidth, float height,
                  std::initializer_list<float> spots, void (*look)(Template&)) {
    Template t;
    t.name = std::move(name);
    const float back = -0.5f + kWallThickness + 0.01f;
    withBox(t, NavModifier::Kind::Obstacle, {back + depth * 0.5f, height * 0.5f, 0.0f},
            {depth * 0.5f, height * 0.5f, halfWidth});
    int n = 0;
    for (float z : spots) {
        Template point =
            marker("IdlePoint" + std::to_string(n++), {0.15f, 0.0f, z}, facing(kFacingWall));
        point.With<IdlePoint>();
        t.Child(std::move(point));
    }
    look(t);
    return t;
}

}  // namespace

OfficeTemplates OfficeTemplates::Make() {
    OfficeTemplates t;
    t.floor = share(makeFloor());
    t.desk = share(makeDesk());
    t.wall = share(makeWall());
    t.wallWindow = share(makeWallWindow());
    t.boss = share(makeBoss());
    t.door = share(makeDoor());
    t.idles = {
        share(makeIdle("CoffeeMachine", 0.24f, 0.2f, OfficeLook::kCoffeeMachineHeight, {0.0f},
                       &OfficeLook::CoffeeMachine)),
        share(makeIdle("Sofa", 0.24f, 0.42f, OfficeLook::kSofaHeight, {-0.22f, 0.22f},
                       &OfficeLook::Sofa)),
        share(makeIdle("Plant", 0.2f, 0.15f, OfficeLook::kPlantHeight, {0.0f}, &OfficeLook::Plant)),
        share(makeIdle("WaterCooler", 0.2f, 0.15f, OfficeLook::kWaterCoolerHeight, {0.0f},
                       &OfficeLook::WaterCooler)),
    };
    return t;
}

void OfficeTemplates::ApplyTo(OfficeGenerator& generator) const {
    generator.floorTemplate = floor;
    generator.deskTemplate = desk;
    generator.wallTemplate = wall;
    generator.wallWindowTemplate = wallWindow;
    generator.bossTemplate = boss;
    generator.doorTemplate = door;
    generator.idleTemplates = idles;
}

}  // namespace game
