/*
 * Times three small core operations on their own: raising an event, evaluating a curve and
 * escaping a query string. Inputs are built before each loop, so only the operation and its loop
 * upkeep are measured.
 */
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/Curve.h"
#include "engine/core/Event.h"
#include "engine/core/Url.h"

namespace {

// Holds the lifetime token that ties a handler to its owner; the owned variant registers its
// handlers through it.
struct Owner {
    engine::LifetimeHandle token = std::make_shared<engine::Lifetime>();
    [[nodiscard]] engine::LifetimeHandle lifetime() const { return token; }
};

// One raise of a list with 10 handlers, as the day and money events have.
void BM_EventRaise10Handlers(benchmark::State& state) {
    engine::Event<int> event;
    // Sized once and kept through the loop, so the owners outlive every raise. Empty in the
    // unowned variant, which never indexes it.
    std::vector<Owner> owners(state.range(0) ? 10 : 0);
    long sum = 0;
    for (int i = 0; i < 10; ++i) {
        if (state.range(0)) {
            event.Add(owners[static_cast<std::size_t>(i)], [&sum](int v) { sum += v; });
        } else {
            event.Add([&sum](int v) { sum += v; });
        }
    }
    int arg = 0;
    for (auto _ : state) {
        event.Raise(++arg);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EventRaise10Handlers)->Arg(0)->Arg(1)->ArgName("owned");

void BM_CurveEvaluate(benchmark::State& state) {
    const engine::Curve curve(
        {{0.0f, 0.0f, 0.0f, 2.0f}, {0.3f, 1.2f, 0.0f, 0.0f}, {1.0f, 1.0f, -1.0f, 0.0f}});
    float t = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(curve.Evaluate(t));
        t += 0.001f;
        // Wraps after about 1000 steps, so the timing averages over both curve segments.
        if (t > 1.0f) t = 0.0f;
    }
}
BENCHMARK(BM_CurveEvaluate);

void BM_EscapeShareMessage(benchmark::State& state) {
    const std::string message =
        "I have reached the level 12 in 340 days. Can you beat me? \n\nGet the Game:\n"
        "https://store.example/app/deskbound #one #two #three #four";
    for (auto _ : state) benchmark::DoNotOptimize(engine::Url::EscapeQuery(message));
}
BENCHMARK(BM_EscapeShareMessage);

}  // namespace
