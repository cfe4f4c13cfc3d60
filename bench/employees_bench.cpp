// One frame of a busy office: size 12, 100 employees working, walking,
// procrastinating, asking and smashing, with their bubbles and navigation.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/app/Runtime.h"
#include "engine/core/ScopedLogCapture.h"
#include "engine/nav/NavSystem.h"
#include "game/content/BubbleTemplate.h"
#include "game/content/EmployeeTemplates.h"
#include "game/content/GameContent.h"
#include "game/content/GameScene.h"
#include "game/core/GameMetaManager.h"
#include "game/employees/EmployeeController.h"
#include "game/employees/EmployeeMovementController.h"
#include "game/employees/EmployeeStateController.h"
#include "game/employees/StateGraph.h"
#include "game/hiring/EmployeeGenerator.h"
#include "game/hiring/EmployeeManager.h"
#include "game/office/OfficeDesk.h"
#include "game/office/OfficeManager.h"

namespace {

using namespace game;

void BM_EmployeesFrame(benchmark::State& state) {
    engine::ScopedLogCapture quiet;
    engine::Runtime runtime(3);
    engine::World& world = runtime.world();
    world.clock().SetFixedStep(1.0 / 60.0);
    auto& nav = world.SetService(std::make_unique<engine::NavSystem>());
    runtime.SetNavigationHook([&] { nav.Step(world.clock().deltaTime()); });
    auto content = std::make_shared<GameContent>();
    content->tuning = LoadTuning(DESKBOUND_DATA_DIR);
    content->tuning.Game.OfficeInitialSize = 12;
    content->tuning.Game.DayDurationInSeconds = 100000;
    content->tuning.Game.InitialMoney = 1000000;
    // Unanswered prompts cost nothing here, so the staff stays at 100 but for
    // the few set raging below.
    content->tuning.EmployeeAI.requestDeniedHappiness = 0.0f;
    content->employees = EmployeeTemplates::Make(content->tuning.EmployeeAI,
                                                 StateGraph::LoadDefault(DESKBOUND_DATA_DIR),
                                                 BubbleTemplate::Make());
    BuildGameScene(world, *content);
    for (int i = 0; i < 2000; ++i) runtime.RunFrame();
    world.clock().SetPaused(true);
    while (nav.mesh().IsRebuilding()) runtime.RunFrame();
    world.clock().SetPaused(false);

    EmployeeManager& roster = *GameMetaManager::Employee();
    OfficeManager& office = *GameMetaManager::Office();
    const auto& desks = office.DeskList();
    // Hire while desks are free, then share desks: the cost of a frame is the
    // employees', not the desks'.
    for (int i = 0; i < 100; ++i) {
        if (!roster.TryCreateNewEmployee(0, 0.8f)) {
            OfficeDesk& desk = *desks[static_cast<std::size_t>(i) % desks.size()];
            roster.CreateNewEmployee(desk, 0.8f);
        }
    }
    // Let them spread out into their states.
    for (int i = 0; i < 60 * 20; ++i) runtime.RunFrame();
    int k = 0;
    for (const auto& ref : roster.EmployeeList()) {
        EmployeeController* e = ref.get();
        if (!e) continue;
        EmployeeStateController& mood = *e->EmployeeStateController();
        mood.SetHappiness(++k % 10 == 0 ? -1.0f : 0.8f);  // every tenth rages
    }
    for (int i = 0; i < 60 * 20; ++i) runtime.RunFrame();

    int leaving = 0, away = 0;
    for (const auto& ref : roster.EmployeeList()) {
        if (EmployeeController* e = ref.get()) {
            leaving += e->releasing() ? 1 : 0;
            away += e->holidayEnd != 0 ? 1 : 0;
        }
    }
    for (auto _ : state) runtime.RunFrame();
    state.counters["employees"] = static_cast<double>(roster.EmployeeList().size());
    state.counters["raging"] = leaving;
    state.counters["holidays"] = away;
}
BENCHMARK(BM_EmployeesFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
