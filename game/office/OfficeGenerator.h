#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Template.h"

namespace engine {
class NavMeshSurface;
}

namespace game {

class IdlePoint;
class OfficeDesk;
class WindowPoint;

// Lays the office out on a square grid, one growth step at a time. Step s adds
// the cells whose larger coordinate is s - 1; its pieces appear one by one
// over (2s - 1) * objectSpawnDelay seconds, and once every running step has
// finished the walkable mesh is rebuilt, once per burst.
class OfficeGenerator : public engine::Component {
public:
    // Authored. Edge of a cell in world units, > 0.
    float cellSize = 1.0f;
    engine::TemplatePtr floorTemplate;
    // Root carries an OfficeDesk and a SetAnimationDesk.
    engine::TemplatePtr deskTemplate;
    engine::TemplatePtr wallTemplate;
    // Carries a WindowPoint below its root and a WindowAnimation under the point's parent.
    engine::TemplatePtr wallWindowTemplate;
    engine::TemplatePtr bossTemplate;
    // Carries a DoorPoint.
    engine::TemplatePtr doorTemplate;
    // At least one; each carries any number of IdlePoints.
    std::vector<engine::TemplatePtr> idleTemplates;
    // Seconds between two pieces of one routine, >= 0.
    float objectSpawnDelay = 0.1f;
    // An office that is only a picture (the menu's): there is no game to wire
    // its door and windows to, so they are placed switched off and never ask
    // for one.
    bool backdrop = false;

    // The door's spot; nullptr until step 2 has started.
    [[nodiscard]] engine::Transform* DoorPoint() const;
    // Steps started so far, >= 0, counting a step from the call that starts it.
    [[nodiscard]] int CurrentSize() const { return currentSize_; }
    // The placed fixtures in placement order; a piece is listed from the
    // moment it is placed.
    [[nodiscard]] const std::vector<engine::Ref<OfficeDesk>>& DeskList() const { return deskList; }
    [[nodiscard]] const std::vector<engine::Ref<IdlePoint>>& IdleList() const { return idleList; }
    [[nodiscard]] const std::vector<engine::Ref<WindowPoint>>& WindowList() const {
        return windowList;
    }

    // Desks step `step` places: (step - 1) along one new edge and (step - 2)
    // along the other, none before step 2.
    [[nodiscard]] static int DesksInStep(int step) { return step >= 2 ? 2 * step - 3 : 0; }

    // Starts steps 1 .. initialSize at once; nothing for initialSize <= 0.
    void InitOffice(int initialSize);
    // Starts the next step.
    void ExpandOffice();

protected:
    void Awake() override;

private:
    void generateOfficeStep(int step);
    engine::Routine FloorGenerationRoutine(int step);
    engine::Routine WallGenerationRoutine(int step);
    engine::Routine IdlePlacesGenerationRoutine(int step);
    engine::Routine DeskGenerationRoutine(int step);
    void OnGenerationRoutineEnded();
    engine::Routine BakeNavMeshDelayedRoutine();
    const engine::Template* getNextIdleObject();

    // Clones t as a child of this object, keeping its world placement, and
    // moves it onto cell (x, z).
    engine::GameObject& place(const engine::Template& t, int x, int z);
    engine::GameObject& placeTurned(const engine::Template& t, int x, int z, float yawDegrees);
    [[nodiscard]] engine::WaitForSeconds wait() const;
    void addDesk(engine::GameObject& desk);

    engine::Ref<engine::GameObject> doorPoint_;
    int currentSize_ = 0;
    int idleObjectCount = -1;
    int runningGenerationRoutines = 0;
    engine::Ref<engine::NavMeshSurface> navMeshSurface;
    std::vector<engine::Ref<OfficeDesk>> deskList;
    std::vector<engine::Ref<IdlePoint>> idleList;
    std::vector<engine::Ref<WindowPoint>> windowList;
};

}  // namespace game
