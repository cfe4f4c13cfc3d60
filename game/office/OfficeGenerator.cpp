/*
 * Grows the office by running four routines per step, for floor, walls, idle places and desks,
 * which place their pieces side by side in time. Steps may overlap, and all of them share the
 * fixture lists, the idle template counter and the count of running routines. Each routine reports
 * its end through OnGenerationRoutineEnded, and the one that brings the count to 0 schedules the
 * bake, provided a navigation surface has been found.
 */
#include "game/office/OfficeGenerator.h"

#include <algorithm>
#include <cassert>
#include <climits>

#include "engine/nav/NavMeshSurface.h"
#include "engine/scene/World.h"
#include "game/office/DoorAnimation.h"
#include "game/office/DoorPoint.h"
#include "game/office/IdlePoint.h"
#include "game/office/NavigationBaker.h"
#include "game/office/OfficeDesk.h"
#include "game/office/WindowAnimation.h"
#include "game/office/WindowPoint.h"

namespace game {

namespace {
// Fixed: long enough for the last piece of a burst to settle in.
constexpr float kBakeDelaySeconds = 0.5f;
}  // namespace

// Has to run before InitOffice: run afterwards, it would set the size back to 0 and drop listed
// fixtures while the steps went on.
void OfficeGenerator::Awake() {
    deskList.clear();
    idleList.clear();
    windowList.clear();
    currentSize_ = 0;
}

engine::Transform* OfficeGenerator::DoorPoint() const {
    engine::GameObject* door = doorPoint_.get();
    return door ? &door->transform() : nullptr;
}

// Does not wait between steps: after InitOffice(3) the size already reads 3 while the later pieces
// are still to come.
void OfficeGenerator::InitOffice(int initialSize) {
    for (int i = 1; i <= initialSize; ++i) ExpandOffice();
}

void OfficeGenerator::ExpandOffice() {
    // Stops at the largest int, since one more increment would overflow.
    if (currentSize_ == INT_MAX) return;
    ++currentSize_;
    generateOfficeStep(currentSize_);
}

void OfficeGenerator::generateOfficeStep(int step) {
    // All four are counted before the first one starts. Step 1 has no waits before its routines
    // report their end, so counting them one by one could reach 0 with others still to start.
    runningGenerationRoutines += 4;
    StartRoutine(FloorGenerationRoutine(step));
    StartRoutine(WallGenerationRoutine(step));
    StartRoutine(IdlePlacesGenerationRoutine(step));
    StartRoutine(DeskGenerationRoutine(step));
}

engine::WaitForSeconds OfficeGenerator::wait() const {
    return engine::WaitForSeconds{std::max(0.0f, objectSpawnDelay)};
}

engine::GameObject& OfficeGenerator::place(const engine::Template& t, int x, int z) {
    engine::GameObject& piece = world().Instantiate(t);
    if (backdrop) {
        for (auto* c : piece.GetComponentsInChildren<DoorAnimation>(true)) c->SetEnabled(false);
        for (auto* c : piece.GetComponentsInChildren<WindowAnimation>(true)) c->SetEnabled(false);
    }
    piece.transform().SetParent(&transform(), true);
    // With a cellSize of 2, cell (1, 3) lies at local position (2, 0, 6).
    piece.transform().SetLocalPosition(
        {static_cast<float>(x) * cellSize, 0.0f, static_cast<float>(z) * cellSize});
    return piece;
}

engine::GameObject& OfficeGenerator::placeTurned(const engine::Template& t, int x, int z,
                                                 float yawDegrees) {
    engine::GameObject& piece = place(t, x, z);
    piece.transform().SetEulerAngles({0.0f, yawDegrees, 0.0f});
    return piece;
}

engine::Routine OfficeGenerator::FloorGenerationRoutine(int step) {
    const int s = step;
    // Walks both arms of the new L towards their shared corner. Step 3 places (0, 2), (2, 0), (1,
    // 2), (2, 1) and (2, 2), five tiles; the corner comes last and only once, because the second
    // arm stops at i < s - 1.
    for (int i = 0; i < s; ++i) {
        if (s == 1) {
            assert(bossTemplate);
            engine::GameObject& boss = world().Instantiate(*bossTemplate);
            boss.transform().SetParent(&transform(), true);
            boss.transform().SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
            boss.transform().SetLocalPosition({0.0f, 0.1f, 0.0f});
        } else {
            assert(floorTemplate);
            // Held as a Ref because the tile may be destroyed during the wait.
            engine::Ref<engine::GameObject> tile = place(*floorTemplate, i, s - 1);
            co_await wait();
            // Step 2 passes here for tile (0, 1) and again for (1, 1), so the result of the second
            // lookup is the one kept.
            if (s == 2) {
                engine::GameObject* placed = tile.get();
                navMeshSurface =
                    placed ? placed->GetComponentInChildren<engine::NavMeshSurface>() : nullptr;
            }
        }
        if (i < s - 1) {
            place(*floorTemplate, s - 1, i);
            co_await wait();
        }
    }
    OnGenerationRoutineEnded();
    co_await engine::WaitForFrame{};
}

engine::Routine OfficeGenerator::WallGenerationRoutine(int step) {
    const int s = step;
    // Step 1 gets no walls, and step 2 has the door in place of a window. From step 3 on, each
    // step adds one plain and one window wall, swapping sides: step 3 has its window at (2, 0),
    // step 4 at (0, 3).
    if (s > 1) {
        if (s == 2) {
            assert(doorTemplate);
            engine::GameObject& door = placeTurned(*doorTemplate, 0, s - 1, 0.0f);
            game::DoorPoint* point = door.GetComponentInChildren<game::DoorPoint>();
            doorPoint_ = point ? &point->gameObject() : nullptr;
        } else if (s % 2 == 1) {
            placeTurned(*wallTemplate, 0, s - 1, 0.0f);
        } else {
            engine::GameObject& wall = placeTurned(*wallWindowTemplate, 0, s - 1, 0.0f);
            if (auto* window = wall.GetComponentInChildren<WindowPoint>()) {
                windowList.emplace_back(window);
            }
        }
        co_await wait();
        if (s % 2 == 1) {
            engine::GameObject& wall = placeTurned(*wallWindowTemplate, s - 1, 0, -90.0f);
            if (auto* window = wall.GetComponentInChildren<WindowPoint>()) {
                windowList.emplace_back(window);
            }
        } else {
            placeTurned(*wallTemplate, s - 1, 0, -90.0f);
        }
    }
    OnGenerationRoutineEnded();
    co_await engine::WaitForFrame{};
}

engine::Routine OfficeGenerator::IdlePlacesGenerationRoutine(int step) {
    const int s = step;
    if (s > 1) {
        engine::GameObject* idle = nullptr;
        // The idle object shares the cell of the step's plain wall: (0, 2) in step 3, (3, 0) in
        // step 4. Even steps wait once because that wall is the second one placed.
        if (s % 2 == 1) {
            if (const engine::Template* t = getNextIdleObject())
                idle = &placeTurned(*t, 0, s - 1, 0.0f);
        } else {
            co_await wait();
            if (const engine::Template* t = getNextIdleObject()) {
                idle = &placeTurned(*t, s - 1, 0, -90.0f);
            }
        }
        if (idle) {
            for (IdlePoint* point : idle->GetComponentsInChildren<IdlePoint>()) {
                idleList.emplace_back(point);
            }
        }
    }
    OnGenerationRoutineEnded();
    co_await engine::WaitForFrame{};
}

engine::Routine OfficeGenerator::DeskGenerationRoutine(int step) {
    const int s = step;
    if (s > 1) {
        assert(deskTemplate);
        // Two waits let the floor tiles (0, s - 1) and (s - 1, 0) go first; from then on each desk
        // is due together with the tile of its own cell.
        co_await wait();
        co_await wait();
        // Starting at 1 keeps row 0 and column 0 free of desks. Step s adds 2s - 3 of them: one in
        // step 2, three in step 3.
        for (int i = 1; i < s; ++i) {
            addDesk(place(*deskTemplate, i, s - 1));
            co_await wait();
            if (i < s - 1) {
                addDesk(place(*deskTemplate, s - 1, i));
                co_await wait();
            }
        }
    }
    OnGenerationRoutineEnded();
    co_await engine::WaitForFrame{};
}

void OfficeGenerator::addDesk(engine::GameObject& desk) {
    // Listing only real desks keeps every entry usable by the desk queries.
    if (auto* officeDesk = desk.GetComponent<OfficeDesk>()) deskList.emplace_back(officeDesk);
}

void OfficeGenerator::OnGenerationRoutineEnded() {
    --runningGenerationRoutines;
    // Step 1 alone ends here without a bake, as the surface is first looked up in step 2.
    if (runningGenerationRoutines == 0 && navMeshSurface) {
        StartRoutine(BakeNavMeshDelayedRoutine());
    }
}

engine::Routine OfficeGenerator::BakeNavMeshDelayedRoutine() {
    // A step started during this delay does not cancel the bake; it brings another one when its
    // own routines have ended.
    co_await engine::WaitForSeconds{kBakeDelaySeconds};
    if (engine::NavMeshSurface* surface = navMeshSurface.get()) {
        NavigationBaker::BakeNavMesh(*surface);
    }
}

const engine::Template* OfficeGenerator::getNextIdleObject() {
    if (idleTemplates.empty()) return nullptr;
    const int count = static_cast<int>(idleTemplates.size());
    // Advances before reading, so the initial -1 yields entry 0; three templates give 0, 1, 2, 0.
    // Turns follow time, not step number: in a burst with a spawn delay above 0, step 3 draws
    // before step 2, which waits first.
    idleObjectCount = (idleObjectCount + 1) % count;
    return idleTemplates[static_cast<std::size_t>(idleObjectCount)].get();
}

}  // namespace game
