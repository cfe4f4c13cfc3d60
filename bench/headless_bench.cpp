// Headless play at the shipped tuning: how much game time a second of wall
// time buys with an automatic player in a grown office, and what one frame
// costs. The office is grown and staffed from the outside first (expanding
// and hiring through the game's own managers), then the player plays on.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "bench/CountingAllocator.h"
#include "bench/VirtualUpdateAnchor.h"
#include "engine/app/Runtime.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/RecordingUrlOpener.h"
#include "engine/core/ScopedLogCapture.h"
#include "engine/nav/NavSystem.h"
#include "game/content/GameScene.h"
#include "game/core/GameMetaManager.h"
#include "game/core/MoneyManager.h"
#include "game/hiring/EmployeeManager.h"
#include "game/office/OfficeManager.h"
#include "game/play/AutoPlayer.h"
#include "game/play/GameSetup.h"
#include "game/play/RunSummary.h"
#include "game/play/TraceRecorder.h"
#include "game/play/TracedAudioDevice.h"

namespace {

using game::AutoPlayer;

struct Setup {
    AutoPlayer::Policy policy;
    int size;
    int staff;
    double dt;
    bool traced;  // the trace built and handed to a sink that drops it
};

// One run as `deskbound --headless --autoplay POLICY` plays it, grown to its
// size and staff before anything is measured.
class HeadlessGame {
public:
    explicit HeadlessGame(const Setup& s) : runtime_(11) {
        engine::World& world = runtime_.world();
        world.clock().SetFixedStep(s.dt);
        world.clock().SetTickBase(11u * 7919u);
        store_ = std::filesystem::temp_directory_path() /
                 ("deskbound-bench-" + std::to_string(::getpid()));
        game::GameDevices devices;
        devices.audio = std::make_unique<engine::NullAudioDevice>();
        devices.urls = std::make_unique<engine::RecordingUrlOpener>();
        devices.store = std::make_unique<engine::KeyValueStore>(store_);
        game::InstallGame(runtime_, game::LoadGameData(DESKBOUND_DATA_DIR), std::move(devices),
                          /*headless=*/true);

        engine::GameObject& driver = world.CreateGameObject("HeadlessDriver");
        world.DontDestroyOnLoad(driver);
        game::Trace::Sink sink;
        if (s.traced) sink = [this](std::string_view line) { bytes_ += line.size(); };
        auto& recorder = driver.AddComponent<game::TraceRecorder>(std::move(sink));
        recorder_ = &recorder;
        driver.AddComponent<AutoPlayer>(s.policy, 11, /*replay=*/true, &recorder);

        // careful presses Play within a second; random may wander the menu
        // for a while, and is let into the game as its Play button would.
        auto inGame = [&world] { return world.FindObjectOfType<game::GameMetaManager>(); };
        while (!inGame() && world.clock().time() < 5) runtime_.RunFrame();
        if (!inGame()) world.scenes().LoadScene(game::kGameSceneIndex);
        while (!inGame() && world.clock().time() < 10) runtime_.RunFrame();
        if (!inGame()) throw std::runtime_error("the game scene did not start");
        game::OfficeManager& office = *game::GameMetaManager::Office();
        game::MoneyManager& money = *game::GameMetaManager::Money();
        while (office.CurrentSize() < s.size) {
            money.AddMoney(office.GetExpandCost());
            office.TryExpand();
        }
        // Every desk placed and the walkable mesh rebuilt.
        const double built = world.clock().time() + 0.1 * (2 * s.size) + 1.0;
        while (world.clock().time() < built) runtime_.RunFrame();
        game::EmployeeManager& roster = *game::GameMetaManager::Employee();
        for (int i = 0; i < s.staff; ++i) roster.TryCreateNewEmployee(1, 0.85f);
        // Half-way to the next step: solvent, but not growing while measured.
        money.AddMoney(office.GetExpandTarget() / 2 - money.CurrentMoney());
        // Let everyone reach a desk and fall into their routines.
        const double settled = world.clock().time() + 10.0;
        while (world.clock().time() < settled) runtime_.RunFrame();
        staffAtStart_ = roster.CurrentEmployees();
    }

    ~HeadlessGame() {
        std::error_code ec;
        std::filesystem::remove_all(store_, ec);
    }

    void Frame() { runtime_.RunFrame(); }
    [[nodiscard]] double GameTime() { return runtime_.world().clock().time(); }
    [[nodiscard]] int staffAtStart() const { return staffAtStart_; }
    [[nodiscard]] int Staff() const {
        const game::EmployeeManager* roster = game::GameMetaManager::Employee();
        return roster ? roster->CurrentEmployees() : 0;
    }
    [[nodiscard]] int Size() const {
        const game::OfficeManager* office = game::GameMetaManager::Office();
        return office ? office->CurrentSize() : 0;
    }
    [[nodiscard]] int Losses() const { return recorder_->losses(); }
    [[nodiscard]] std::uint64_t Records() const { return recorder_->trace().recordCount(); }

private:
    engine::ScopedLogCapture quiet_;
    engine::Runtime runtime_;
    std::filesystem::path store_;
    game::TraceRecorder* recorder_ = nullptr;
    std::size_t bytes_ = 0;
    int staffAtStart_ = 0;
};

// Plays two minutes of game time (six days at the shipped day length).
void PlayTwoMinutes(benchmark::State& state, Setup s) {
    std::unique_ptr<HeadlessGame> made;
    try {
        made = std::make_unique<HeadlessGame>(s);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    HeadlessGame& game = *made;
    // Every 120 frames (two seconds of game), 50 frames of the virtual-update
    // anchor, timed apart: the two meet the same machine however its load
    // changes, and each keeps its own data warm in the caches.
    constexpr int kFramesABlock = 120;
    constexpr int kAnchorsABlock = 50;
    VirtualUpdateAnchor anchor;
    double frames = 0.0;
    double anchors = 0.0;
    int anchorFrames = 0;
    int inBlock = 0;
    const double start = game.GameTime();
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        game.Frame();
        const double frame =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        state.SetIterationTime(frame);
        frames += frame;
        if (++inBlock == kFramesABlock) {
            inBlock = 0;
            for (int i = 0; i < kAnchorsABlock; ++i) anchors += anchor.TimedFrame();
            anchorFrames += kAnchorsABlock;
        }
    }
    const double played = game.GameTime() - start;
    const double perFrame = frames / static_cast<double>(state.iterations());
    const double perAnchor = anchorFrames > 0 ? anchors / anchorFrames : 0.0;
    state.counters["vs_anchor"] = perAnchor > 0.0 ? perFrame / perAnchor : 0.0;
    state.counters["anchor_us"] = 1e6 * perAnchor;
    // Game time over the frames' own time (the anchor's frames left out).
    state.counters["times_real_time"] = frames > 0.0 ? played / frames : 0.0;
    state.counters["game_seconds"] = played;
    state.counters["size"] = game.Size();
    state.counters["staff"] = game.staffAtStart();
    state.counters["staff_at_end"] = game.Staff();
    state.counters["losses"] = game.Losses();
    state.counters["records"] = static_cast<double>(game.Records());
}

constexpr double kDefaultStep = 1.0 / 60.0;
constexpr double kCoarseStep = 0.1;

void Register(const std::string& name, const Setup& s) {
    // Three games each, the median kept (scripts/run-benchmarks.sh).
    benchmark::RegisterBenchmark(name.c_str(), PlayTwoMinutes, s)
        ->Iterations(static_cast<benchmark::IterationCount>(120.0 / s.dt + 0.5))
        ->Repetitions(3)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
}

// The whole of `deskbound --headless --seed 3 --autoplay careful --seconds
// 3000`, start-up and closing included: the data read, the menu, the game,
// the summary. On one core, so that work the runner hands to other threads
// (the sounds, once) is paid for in the same wall time.
struct WholeRun {
    AutoPlayer::Policy policy;
    std::uint64_t seed;
    double seconds;
};

// Pins the calling thread, and the threads it starts, to the CPU it is on.
class OneCore {
public:
    OneCore() {
        pinned_ = ::sched_getaffinity(0, sizeof(before_), &before_) == 0;
        cpu_set_t one;
        CPU_ZERO(&one);
        const int cpu = ::sched_getcpu();
        CPU_SET(cpu < 0 ? 0 : cpu, &one);
        pinned_ = pinned_ && ::sched_setaffinity(0, sizeof(one), &one) == 0;
    }
    ~OneCore() {
        if (pinned_) ::sched_setaffinity(0, sizeof(before_), &before_);
    }
    OneCore(const OneCore&) = delete;
    OneCore& operator=(const OneCore&) = delete;
    [[nodiscard]] bool pinned() const { return pinned_; }

private:
    cpu_set_t before_{};
    bool pinned_ = false;
};

std::uint64_t TilesBuilt(engine::World& world) {
    auto* nav = world.GetService<engine::NavSystem>();
    return nav ? nav->mesh().TilesBuiltTotal() : 0;
}

void PlayWholeRun(benchmark::State& state, WholeRun w) {
    const OneCore core;
    if (!core.pinned()) {
        state.SkipWithError("cannot pin the run to one core");
        return;
    }
    engine::ScopedLogCapture quiet;
    const std::filesystem::path store = std::filesystem::temp_directory_path() /
                                        ("deskbound-bench-run-" + std::to_string(::getpid()));
    // As the game between frames: 50 anchor frames after every 120 of the
    // run's own, timed apart.
    constexpr int kFramesABlock = 120;
    constexpr int kAnchorsABlock = 50;
    VirtualUpdateAnchor anchor;
    double run = 0.0, anchors = 0.0;
    std::uint64_t frames = 0, anchorFrames = 0, records = 0;
    // Allocations in the frames after the first day: the steady ones, in
    // which nothing happened (no record for the trace, no object made or
    // removed in it or the frame before, whose objects start in it, no
    // routine started or ended, no walkable mesh built), and the others.
    std::uint64_t steadyFrames = 0, steadyAllocations = 0, eventAllocations = 0;
    std::uint64_t allocatingSteadyFrames = 0;
    for (auto _ : state) {
        std::chrono::steady_clock::time_point begin = std::chrono::steady_clock::now();
        {
            engine::Runtime runtime(w.seed);
            engine::World& world = runtime.world();
            world.clock().SetFixedStep(1.0 / 60.0);
            world.clock().SetTickBase(w.seed * 7919u);
            game::GameDevices devices;
            auto traced = std::make_unique<game::TracedAudioDevice>(
                std::make_unique<engine::NullAudioDevice>());
            game::TracedAudioDevice& audio = *traced;
            devices.audio = std::move(traced);
            devices.urls = std::make_unique<engine::RecordingUrlOpener>();
            devices.store = std::make_unique<engine::KeyValueStore>(store);
            game::InstallGame(runtime, game::LoadGameData(DESKBOUND_DATA_DIR), std::move(devices),
                              /*headless=*/true);
            engine::GameObject& driver = world.CreateGameObject("RunDriver");
            world.DontDestroyOnLoad(driver);
            auto& recorder = driver.AddComponent<game::TraceRecorder>(game::Trace::Sink{});
            driver.AddComponent<AutoPlayer>(w.policy, w.seed, /*replay=*/true, &recorder);
            audio.SetListener([&recorder](std::string_view name) { recorder.RecordSound(name); });

            int inBlock = 0;
            bool objectsChanged = false;  // in the frame before
            while (world.clock().time() + 1e-9 < w.seconds) {
                const std::uint64_t recordsBefore = recorder.trace().recordCount();
                const std::size_t objectsBefore = world.objectCount();
                const std::size_t routinesBefore = world.routines().RunningCount();
                const std::uint64_t tilesBefore = TilesBuilt(world);
                const std::uint64_t allocationsBefore = CountingAllocator::Count();
                runtime.RunFrame();
                ++frames;
                if (recorder.dayEnds() >= 1) {
                    const std::uint64_t made = CountingAllocator::Count() - allocationsBefore;
                    const bool madeOrRemoved = world.objectCount() != objectsBefore;
                    const bool steady = !madeOrRemoved && !objectsChanged;
                    objectsChanged = madeOrRemoved;
                    if (recorder.trace().recordCount() == recordsBefore && steady &&
                        world.routines().RunningCount() == routinesBefore &&
                        TilesBuilt(world) == tilesBefore) {
                        ++steadyFrames;
                        steadyAllocations += made;
                        allocatingSteadyFrames += made > 0;
                    } else {
                        eventAllocations += made;
                    }
                }
                if (++inBlock == kFramesABlock) {
                    inBlock = 0;
                    const auto paused = std::chrono::steady_clock::now();
                    run += std::chrono::duration<double>(paused - begin).count();
                    for (int i = 0; i < kAnchorsABlock; ++i) anchors += anchor.TimedFrame();
                    anchorFrames += kAnchorsABlock;
                    begin = std::chrono::steady_clock::now();
                }
            }
            benchmark::DoNotOptimize(game::MakeRunSummary(world, recorder));
            records += recorder.trace().recordCount();
        }
        const double last =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        run += last;
        state.SetIterationTime(run);
    }
    std::error_code ec;
    std::filesystem::remove_all(store, ec);
    const double runs = static_cast<double>(state.iterations());
    const double perFrame = frames > 0 ? run / static_cast<double>(frames) : 0.0;
    const double perAnchor = anchorFrames > 0 ? anchors / static_cast<double>(anchorFrames) : 0.0;
    state.counters["vs_anchor"] = perAnchor > 0.0 ? perFrame / perAnchor : 0.0;
    state.counters["anchor_us"] = 1e6 * perAnchor;
    state.counters["frame_us"] = 1e6 * perFrame;
    state.counters["frames"] = static_cast<double>(frames) / runs;
    state.counters["records"] = static_cast<double>(records) / runs;
    state.counters["times_real_time"] = run > 0.0 ? w.seconds * runs / run : 0.0;
    state.counters["steady_frames"] = static_cast<double>(steadyFrames) / runs;
    state.counters["steady_allocations"] = static_cast<double>(steadyAllocations) / runs;
    state.counters["allocating_steady_frames"] = static_cast<double>(allocatingSteadyFrames) / runs;
    state.counters["event_allocations"] = static_cast<double>(eventAllocations) / runs;
}

// The figures first at the default step, which is what the target is about.
[[maybe_unused]] const int kRegistered = [] {
    using P = AutoPlayer::Policy;
    benchmark::RegisterBenchmark("BM_HeadlessRun/careful/seed:3/seconds:3000", PlayWholeRun,
                                 WholeRun{P::Careful, 3, 3000.0})
        ->Iterations(1)
        ->Repetitions(3)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    Register("BM_HeadlessGame/careful/size:8/step:1_60", {P::Careful, 8, 20, kDefaultStep, false});
    Register("BM_HeadlessGame/careful/size:8/step:0.1", {P::Careful, 8, 20, kCoarseStep, false});
    Register("BM_HeadlessGame/random/size:12/step:1_60", {P::Random, 12, 40, kDefaultStep, false});
    Register("BM_HeadlessGame/random/size:12/step:0.1", {P::Random, 12, 40, kCoarseStep, false});
    // One frame's cost is the same run's time per iteration; with the trace
    // written it shows what the records cost.
    Register("BM_HeadlessFrame", {P::Careful, 8, 20, kDefaultStep, false});
    Register("BM_HeadlessFrame/traced", {P::Careful, 8, 20, kDefaultStep, true});
    return 0;
}();

}  // namespace
