// The office builder's burst and the daily settlement, at a size far beyond
// what a game reaches in practice.
#include <climits>
#include <memory>

#include <benchmark/benchmark.h>

#include "engine/app/Runtime.h"
#include "engine/core/ScopedLogCapture.h"
#include "game/content/GameScene.h"
#include "game/content/OfficeTemplates.h"
#include "game/core/GameMetaManager.h"
#include "game/core/MoneyManager.h"
#include "game/office/OfficeGenerator.h"

namespace {

constexpr int kSize = 40;

// Places every piece of a size-40 office and runs each step routine to its
// end, frame by frame; the delayed rebuild is left out (it is the
// navigation's own cost). The argument is frames per second: 60 as the game
// runs, 10 for one frame per spawn delay, which leaves the placement work
// with little of the frames' own cost of visiting every component.
void BM_BuildOffice40InOneBurst(benchmark::State& state) {
    engine::ScopedLogCapture quiet;
    const game::OfficeTemplates templates = game::OfficeTemplates::Make();
    for (auto _ : state) {
        state.PauseTiming();
        auto runtime = std::make_unique<engine::Runtime>();
        engine::World& world = runtime->world();
        world.clock().SetFixedStep(1.0 / static_cast<double>(state.range(0)));
        auto& generator = world.CreateGameObject("Office").AddComponent<game::OfficeGenerator>();
        templates.ApplyTo(generator);
        state.ResumeTiming();

        generator.InitOffice(kSize);
        // The last pieces come (2 * 40 - 1) spawn delays after the start.
        while (world.clock().time() < 0.1 * (2 * kSize - 1) + 0.05) runtime->RunFrame();

        state.PauseTiming();
        benchmark::DoNotOptimize(generator.DeskList().size());
        runtime.reset();
        state.ResumeTiming();
    }
    state.counters["pieces"] =
        static_cast<double>(kSize * kSize - 1 + (kSize - 1) * (kSize - 1) + 3 * (kSize - 1));
}
BENCHMARK(BM_BuildOffice40InOneBurst)
    ->Arg(60)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// One daily settlement of a size-40 office, with money that neither grows
// the office nor runs out.
void BM_Settlement40(benchmark::State& state) {
    engine::ScopedLogCapture quiet;
    engine::Runtime runtime;
    auto content = std::make_shared<game::GameContent>();
    content->tuning.Game = {1000000, 1000000000, 3, kSize};
    content->tuning.Office = {{0}, {INT_MAX}, {1}};
    content->tuning.CVGeneration = {1000, 1000, 1000};
    runtime.world().clock().SetFixedStep(1.0 / 60.0);
    game::RegisterGameScene(runtime.world(), content);
    runtime.world().scenes().LoadScene(game::kGameSceneIndex);
    while (runtime.world().clock().time() < 10.0) runtime.RunFrame();
    game::GameMetaManager& coordinator = *game::GameMetaManager::Instance();
    for (auto _ : state) {
        coordinator.OnDayPassed();
    }
    benchmark::DoNotOptimize(game::GameMetaManager::Money()->CurrentMoney());
}
BENCHMARK(BM_Settlement40)->Unit(benchmark::kMicrosecond);

}  // namespace
