// The office builder's burst and the daily settlement, at a size far beyond
// what a game reaches in practice, and the first day of a game that starts
// at the largest office allowed.
#include <chrono>
#include <climits>
#include <memory>
#include <stdexcept>

#include <benchmark/benchmark.h>

#include "engine/app/Runtime.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/MemoryFileSystem.h"
#include "engine/core/RecordingUrlOpener.h"
#include "engine/core/ScopedLogCapture.h"
#include "game/content/GameScene.h"
#include "game/content/OfficeTemplates.h"
#include "game/core/GameMetaManager.h"
#include "game/core/MoneyManager.h"
#include "game/office/OfficeGenerator.h"
#include "game/office/OfficeManager.h"
#include "game/play/GameSetup.h"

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

namespace {

// The first game day of a headless game whose office starts at `size`, as
// `deskbound --headless` plays it: the burst of pieces, the synchronous
// navigation bakes, the frames. Wall seconds.
double FirstDayOfAGame(int size) {
    engine::ScopedLogCapture quiet;
    game::GameData data = game::LoadGameData(DESKBOUND_DATA_DIR);
    auto content = std::make_shared<game::GameContent>(*data.content);
    content->tuning.Game.OfficeInitialSize = size;
    data.content = content;
    engine::MemoryFileSystem disk;
    const auto start = std::chrono::steady_clock::now();
    {
        engine::Runtime runtime(5);
        engine::World& world = runtime.world();
        world.clock().SetFixedStep(1.0 / 60.0);
        game::GameDevices devices;
        devices.audio = std::make_unique<engine::NullAudioDevice>();
        devices.urls = std::make_unique<engine::RecordingUrlOpener>();
        devices.store = std::make_unique<engine::KeyValueStore>("/store", disk);
        game::InstallGame(runtime, data, std::move(devices), /*headless=*/true);
        world.scenes().LoadScene(game::kGameSceneIndex);
        const double day = content->tuning.Game.DayDurationInSeconds;
        while (world.clock().time() < day) runtime.RunFrame();
        if (game::GameMetaManager::Office()->CurrentSize() < size) {
            throw std::runtime_error("the office did not reach its initial size");
        }
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The largest office a game may start with still plays: its first day,
// beside the anchor of the shipped office's first day in the same run.
void BM_FirstDayAtLargestOffice(benchmark::State& state) {
    double anchor = 0;
    double largest = 0;
    for (auto _ : state) {
        anchor += FirstDayOfAGame(
            game::LoadGameData(DESKBOUND_DATA_DIR).content->tuning.Game.OfficeInitialSize);
        const double seconds = FirstDayOfAGame(game::GameStats::kMaxOfficeInitialSize);
        largest += seconds;
        state.SetIterationTime(seconds);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["size"] = game::GameStats::kMaxOfficeInitialSize;
    state.counters["anchor_ms"] = 1e3 * anchor / n;
    state.counters["ratio_to_anchor"] = largest / anchor;
    // Above 1 the game runs faster than a player's clock even at that size.
    const double day =
        game::LoadGameData(DESKBOUND_DATA_DIR).content->tuning.Game.DayDurationInSeconds;
    state.counters["times_real_time"] = day * n / largest;
}
BENCHMARK(BM_FirstDayAtLargestOffice)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
