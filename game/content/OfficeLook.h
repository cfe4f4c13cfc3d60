#pragma once

#include "engine/scene/Template.h"

namespace game {

// The look of the office pieces: simple shapes and colours added to the
// templates as renderer children. Kept apart from the pieces' structure so
// the look can change without touching what the game and the bake read.
// The sizes below are the ones the pieces' navigation boxes are made from.
class OfficeLook {
public:
    OfficeLook() = delete;

    static constexpr float kWallHeight = 1.2f;
    static constexpr float kWallThickness = 0.1f;
    static constexpr float kDeskHeight = 0.72f;  // up to the monitor's top
    // The opening of windows and doors, along the wall (half width) and up.
    static constexpr float kOpeningHalfWidth = 0.3f;
    static constexpr float kWindowBottom = 0.3f;
    static constexpr float kWindowTop = 1.02f;
    static constexpr float kDoorTop = 1.0f;
    // The boss corner's desk footprint, in the corner piece's space.
    static constexpr float kBossDeskMin = -0.12f;
    static constexpr float kBossDeskHeight = 0.6f;
    // Heights of the idle objects.
    static constexpr float kCoffeeMachineHeight = 0.78f;
    static constexpr float kSofaHeight = 0.42f;
    static constexpr float kPlantHeight = 0.8f;
    static constexpr float kWaterCoolerHeight = 0.74f;

    static void Floor(engine::Template& t);
    static void Desk(engine::Template& t);
    static void HolidaySign(engine::Template& t);
    static void Wall(engine::Template& t);
    static void WallWithWindow(engine::Template& t);
    // The sash, on the object that carries the window's animator, hinged on
    // one side of the opening.
    static void Window(engine::Template& t);
    static void DoorFrame(engine::Template& t);
    // The leaf, on the object that carries the door's animator, hinged on
    // one side of the opening.
    static void DoorPanel(engine::Template& t);
    static void BossCorner(engine::Template& t);
    static void CoffeeMachine(engine::Template& t);
    static void Sofa(engine::Template& t);
    static void Plant(engine::Template& t);
    static void WaterCooler(engine::Template& t);
};

}  // namespace game
