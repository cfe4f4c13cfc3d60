#pragma once

#include "engine/scene/Template.h"

namespace game {

// The look of the office pieces: simple shapes and colours added to the
// templates as renderer children. Kept apart from the pieces' structure so
// the look can change without touching what the game and the bake read.
class OfficeLook {
public:
    OfficeLook() = delete;

    static void Floor(engine::Template& t);
    static void Desk(engine::Template& t);
    static void HolidaySign(engine::Template& t);
    static void Wall(engine::Template& t);
    static void WallWithWindow(engine::Template& t);
    // The window sash, on the object that carries the window's animator.
    static void Window(engine::Template& t);
    static void DoorFrame(engine::Template& t);
    // The door leaf, on the object that carries the door's animator.
    static void DoorPanel(engine::Template& t);
    static void BossCorner(engine::Template& t);
    static void CoffeeMachine(engine::Template& t);
    static void Sofa(engine::Template& t);
    static void Plant(engine::Template& t);
    static void WaterCooler(engine::Template& t);
};

}  // namespace game
