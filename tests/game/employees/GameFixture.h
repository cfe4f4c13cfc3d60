#pragma once

#include <memory>

#include "engine/app/Runtime.h"
#include "engine/core/ScopedLogCapture.h"
#include "engine/nav/NavSystem.h"
#include "engine/ui/Text.h"
#include "game/content/BubbleTemplate.h"
#include "game/content/EmployeeTemplates.h"
#include "game/content/GameContent.h"
#include "game/content/GameScene.h"
#include "game/core/GameMetaManager.h"
#include "game/core/MoneyManager.h"
#include "game/core/TimeManager.h"
#include "game/core/TuningRecords.h"
#include "game/employees/EmployeeController.h"
#include "game/employees/EmployeeMovementController.h"
#include "game/employees/EmployeeStateController.h"
#include "game/employees/EmployeeUIController.h"
#include "game/employees/StateGraph.h"
#include "game/hiring/EmployeeManager.h"
#include "game/office/OfficeDesk.h"
#include "game/office/OfficeManager.h"

namespace game::testing {

// A whole game scene (office, coordinator, day clock, spawner with the real
// employee templates) on a headless runtime with navigation.
class GameFixture {
public:
    // officeSize: steps built at the start (>= 2); dayLength: seconds per day.
    explicit GameFixture(int officeSize = 4, int dayLength = 1000, std::uint64_t seed = 7)
        : runtime(seed), content(std::make_shared<GameContent>()) {
        engine::World& w = runtime.world();
        w.clock().SetFixedStep(1.0 / 60.0);
        nav = &w.SetService(std::make_unique<engine::NavSystem>());
        // As the headless game does: a bake off the main thread would finish
        // after a number of frames that depends on the machine's load.
        nav->SetSynchronousRebuilds(true);
        runtime.SetNavigationHook([this] { nav->Step(runtime.world().clock().deltaTime()); });
        content->tuning = LoadTuning(DESKBOUND_TEST_DATA_DIR);
        content->tuning.Game.OfficeInitialSize = officeSize;
        content->tuning.Game.DayDurationInSeconds = dayLength;
        content->tuning.Game.InitialMoney = 100;
        graph = StateGraph::LoadDefault(DESKBOUND_TEST_DATA_DIR);
        content->employees =
            EmployeeTemplates::Make(content->tuning.EmployeeAI, graph, BubbleTemplate::Make());
        BuildGameScene(w, *content);
        // Let the office build and the navigation mesh bake.
        Seconds(4.0);
        SettleNavMesh();
    }

    // Until the mesh is there (at once: rebuilds are synchronous).
    void SettleNavMesh() {
        world().clock().SetPaused(true);
        for (int i = 0; i < 100000 && (nav->mesh().IsRebuilding() || nav->mesh().TileCount() == 0);
             ++i) {
            runtime.RunFrame();
        }
        world().clock().SetPaused(false);
    }

    engine::World& world() { return runtime.world(); }
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) runtime.RunFrame();
    }
    void Seconds(double s) {
        const double end = world().clock().time() + s;
        while (world().clock().time() < end - 1e-9) runtime.RunFrame();
    }
    // Runs frames until pred() holds; false when maxSeconds pass first.
    template <class F>
    bool Until(F pred, double maxSeconds = 60.0) {
        const double end = world().clock().time() + maxSeconds;
        while (!pred()) {
            if (world().clock().time() > end) return false;
            runtime.RunFrame();
        }
        return true;
    }

    EmployeeManager& roster() { return *GameMetaManager::Employee(); }
    MoneyManager& money() { return *GameMetaManager::Money(); }
    OfficeManager& office() { return *GameMetaManager::Office(); }
    TimeManager& time() { return *GameMetaManager::Time(); }

    EmployeeController* Hire(float happiness = 0.8f, int cost = 1) {
        const std::size_t before = roster().EmployeeList().size();
        if (!roster().TryCreateNewEmployee(cost, happiness)) return nullptr;
        if (roster().EmployeeList().size() != before + 1) return nullptr;
        return roster().EmployeeList().back().get();
    }

    // Walks the employee to its desk and lets it sit (keeps it in its first state).
    bool SeatAtDesk(EmployeeController& e) {
        EmployeeStateController& mood = *e.EmployeeStateController();
        return Until([&] {
            // Hold the timers back so nothing but the walk happens.
            mood.SetLastActionTime(0.0f);
            auto* agent = e.EmployeeMovementController();
            return agent->HeadedToDesk() &&
                   glm::distance(e.transform().position(),
                                 agent->personalOfficeDesk()->Transform()->position()) < 1e-4f;
        });
    }

    engine::ScopedLogCapture log;  // keeps the run's lines out of the test output
    engine::Runtime runtime;
    engine::NavSystem* nav = nullptr;
    std::shared_ptr<GameContent> content;
    std::shared_ptr<const StateGraph> graph;
};

}  // namespace game::testing
