// The runtime core on its own: a frame of many updating components, routines
// resumed in bulk, and cloning a small template.
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/app/Runtime.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"
#include "engine/time/Routine.h"

namespace {

// The least a behaviour does: touch its own state once a frame.
class Ticker final : public engine::Component {
public:
    std::uint64_t ticks = 0;

protected:
    void Update() override { ++ticks; }
};

// A component with no Update, which the frame skips after its first call.
class Plain final : public engine::Component {};

std::unique_ptr<engine::Runtime> MakeRuntime() {
    auto runtime = std::make_unique<engine::Runtime>();
    runtime->world().clock().SetFixedStep(1.0 / 60.0);
    return runtime;
}

// One whole frame (every step, no hooks) with 10,000 updating components,
// spread over objects of range(0) components each.
void BM_Frame10000Components(benchmark::State& state) {
    constexpr int kComponents = 10000;
    const int perObject = static_cast<int>(state.range(0));
    auto runtime = MakeRuntime();
    engine::World& world = runtime->world();
    for (int i = 0; i < kComponents / perObject; ++i) {
        engine::GameObject& go = world.CreateGameObject("Ticker");
        for (int c = 0; c < perObject; ++c) go.AddComponent<Ticker>();
    }
    runtime->RunFrame();  // Start runs here, outside the timing
    for (auto _ : state) runtime->RunFrame();
    state.SetItemsProcessed(state.iterations() * kComponents);
    state.counters["components"] = kComponents;
}
BENCHMARK(BM_Frame10000Components)
    ->Arg(1)
    ->Arg(10)
    ->ArgName("per_object")
    ->Unit(benchmark::kMicrosecond);

// Starts `count` routines that wait forever, a frame or 0 seconds at a time.
class Waiter final : public engine::Component {
public:
    std::uint64_t resumes = 0;

    void StartWaiting(int count, bool timed) {
        for (int i = 0; i < count; ++i) StartRoutine(timed ? WaitSeconds() : WaitFrames());
    }

private:
    engine::Routine WaitFrames() {
        for (;;) {
            co_await engine::WaitForFrame{};
            ++resumes;
        }
    }
    engine::Routine WaitSeconds() {
        for (;;) {
            co_await engine::WaitForSeconds{0.0f};
            ++resumes;
        }
    }
};

// A frame that resumes 10,000 waiting routines (100 components with 100
// each); the time per resume is the frame's time over 10,000, the frame's own
// fixed cost included. range(0): 0 waits for frames, 1 for seconds.
void BM_Resume10000Routines(benchmark::State& state) {
    constexpr int kComponents = 100;
    constexpr int kPerComponent = 100;
    constexpr int kRoutines = kComponents * kPerComponent;
    auto runtime = MakeRuntime();
    engine::World& world = runtime->world();
    std::vector<Waiter*> waiters;
    for (int i = 0; i < kComponents; ++i) {
        waiters.push_back(&world.CreateGameObject("Waiter").AddComponent<Waiter>());
    }
    runtime->RunFrame();
    for (Waiter* w : waiters) w->StartWaiting(kPerComponent, state.range(0) != 0);
    runtime->RunFrame();
    std::uint64_t before = 0;
    for (const Waiter* w : waiters) before += w->resumes;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) runtime->RunFrame();
    const std::chrono::duration<double, std::nano> elapsed =
        std::chrono::steady_clock::now() - start;
    std::uint64_t after = 0;
    for (const Waiter* w : waiters) after += w->resumes;
    const double resumes = static_cast<double>(after - before);
    if (resumes != static_cast<double>(state.iterations()) * kRoutines) {
        state.SkipWithError("not every routine resumed once a frame");
        return;
    }
    state.counters["ns_per_resume"] = elapsed.count() / resumes;
    state.SetItemsProcessed(static_cast<std::int64_t>(resumes));
}
BENCHMARK(BM_Resume10000Routines)->Arg(0)->Arg(1)->ArgName("timed")->Unit(benchmark::kMicrosecond);

// A root, 4 children and 15 grandchildren: 20 objects, each with an updating
// and a plain component.
engine::Template MakeTwentyObjectTemplate() {
    const auto node = [](const char* name) {
        engine::Template t;
        t.name = name;
        t.With<Ticker>().With<Plain>();
        return t;
    };
    engine::Template root = node("Root");
    for (int c = 0; c < 4; ++c) {
        engine::Template child = node("Child");
        child.position = {static_cast<float>(c), 0.0f, 0.0f};
        for (int g = 0; g < (c < 3 ? 4 : 3); ++g) child.Child(node("Grandchild"));
        root.Child(std::move(child));
    }
    return root;
}

// One clone of the 20-object template: building the tree, Awake and OnEnable
// of its 40 components. The clone is destroyed and removed outside the timing.
void BM_Clone20ObjectTemplate(benchmark::State& state) {
    auto runtime = MakeRuntime();
    engine::World& world = runtime->world();
    const engine::Template prototype = MakeTwentyObjectTemplate();
    // A scene around it, so the world's lists are not trivially empty.
    for (int i = 0; i < 200; ++i) world.CreateGameObject("Backdrop").AddComponent<Ticker>();
    runtime->RunFrame();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        engine::GameObject& clone = world.Instantiate(prototype);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        world.Destroy(clone);
        runtime->RunFrame();
    }
    state.counters["objects"] = 20;
    state.counters["components"] = 40;
}
BENCHMARK(BM_Clone20ObjectTemplate)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
