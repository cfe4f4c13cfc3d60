// What players feel of navigation: the mesh rebuild after an office expansion
// (whole, incremental, and time-sliced against a 60 Hz frame), a path query
// across a large office, and one frame of agent movement.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMesh.h"
#include "tests/engine/nav/OfficeLayout.h"

namespace {

using Clock = std::chrono::steady_clock;
using nav_test::BuildOfficeLayout;
using nav_test::OfficeLayout;

void OfficeSizes(benchmark::internal::Benchmark* b) {
    for (int size : {10, 20, 40, 64}) b->Arg(size);
    b->Unit(benchmark::kMillisecond);
}

// Bakes the office of size n from nothing.
void BM_RebuildWholeOffice(benchmark::State& state) {
    const OfficeLayout office = BuildOfficeLayout(static_cast<int>(state.range(0)));
    size_t tiles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto mesh = std::make_unique<engine::NavMesh>();
        state.ResumeTiming();
        mesh->Rebuild(office.geometry);
        tiles = mesh->LastRebuildTiles().size();
        state.PauseTiming();
        mesh.reset();
        state.ResumeTiming();
    }
    state.counters["tiles"] = static_cast<double>(tiles);
}
BENCHMARK(BM_RebuildWholeOffice)->Apply(OfficeSizes);

// Grows an office of size n by one ring and rebakes at once, on this thread.
void BM_RebuildAfterExpansion(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const OfficeLayout before = BuildOfficeLayout(n);
    OfficeLayout after = before;
    nav_test::AddOfficeStep(after, n + 1);
    engine::NavMesh mesh;
    mesh.Rebuild(before.geometry);
    size_t tiles = 0;
    for (auto _ : state) {
        mesh.Rebuild(after.geometry);
        tiles = mesh.LastRebuildTiles().size();
        state.PauseTiming();
        mesh.Rebuild(before.geometry);
        state.ResumeTiming();
    }
    state.counters["tiles"] = static_cast<double>(tiles);
}
BENCHMARK(BM_RebuildAfterExpansion)->Apply(OfficeSizes);

// The same expansion as the game runs it: BeginRebuild, then one Step per 60 Hz
// frame. Reports the time until the new tiles are all in (the benchmark's time)
// and the longest main-thread slice of any frame (BeginRebuild counts as one).
void BM_SlicedRebuildAfterExpansion(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const OfficeLayout before = BuildOfficeLayout(n);
    OfficeLayout after = before;
    nav_test::AddOfficeStep(after, n + 1);
    engine::NavMesh mesh;
    mesh.Rebuild(before.geometry);
    constexpr auto kFrame = std::chrono::microseconds(16667);
    double longestSliceMs = 0.0;
    double frames = 0.0;
    for (auto _ : state) {
        const auto start = Clock::now();
        auto frameStart = start;
        mesh.BeginRebuild(after.geometry);
        auto sliceEnd = Clock::now();
        int frameCount = 1;
        double longest = std::chrono::duration<double, std::milli>(sliceEnd - frameStart).count();
        while (mesh.IsRebuilding()) {
            std::this_thread::sleep_until(frameStart + kFrame);
            frameStart = Clock::now();
            mesh.Step(2000);
            sliceEnd = Clock::now();
            longest = std::max(
                longest, std::chrono::duration<double, std::milli>(sliceEnd - frameStart).count());
            ++frameCount;
        }
        state.SetIterationTime(std::chrono::duration<double>(sliceEnd - start).count());
        longestSliceMs = std::max(longestSliceMs, longest);
        frames = frameCount;
        mesh.Rebuild(before.geometry);
    }
    state.counters["longest_slice_ms"] = longestSliceMs;
    state.counters["frames"] = frames;
}
BENCHMARK(BM_SlicedRebuildAfterExpansion)->Apply(OfficeSizes)->UseManualTime()->Iterations(5);

// From the door to the farthest desk of an office of size 40.
void BM_PathAcrossOffice(benchmark::State& state) {
    const OfficeLayout office = BuildOfficeLayout(40);
    engine::NavMesh mesh;
    mesh.Rebuild(office.geometry);
    const auto from = mesh.FindNearest(office.door);
    const auto to = mesh.FindNearest(office.workSpots.back());
    if (!from || !to) {
        state.SkipWithError("the office's far desk is off the mesh");
        return;
    }
    size_t corners = 0;
    for (auto _ : state) {
        engine::NavPath path = mesh.FindPath(*from, *to);
        corners = path.points.size();
        benchmark::DoNotOptimize(path);
    }
    state.counters["corners"] = static_cast<double>(corners);
    state.SetLabel("size 40, door to far desk");
}
BENCHMARK(BM_PathAcrossOffice)->Unit(benchmark::kMicrosecond);

// One Update(1/60) of a crowd in which a fifth walk between desks of an office of
// size 20 and the rest sit at theirs. A walker that arrives is sent on at once,
// as its owner would, so the frame includes the odd path search.
void BM_CrowdFrame(benchmark::State& state) {
    const int agents = static_cast<int>(state.range(0));
    const OfficeLayout office = BuildOfficeLayout(20);
    engine::NavMesh mesh;
    mesh.Rebuild(office.geometry);
    engine::NavCrowd crowd(mesh, 256);
    const size_t desks = office.workSpots.size();
    std::vector<engine::NavAgentId> walkers;
    std::vector<size_t> nextDesk;
    for (int i = 0; i < agents; ++i) {
        const size_t desk = (static_cast<size_t>(i) * 7919) % desks;
        const engine::NavAgentId id = crowd.AddAgent(office.workSpots[desk], {1.0f, 8.0f, 0.0f});
        if (i % 5 == 0) {
            walkers.push_back(id);
            nextDesk.push_back((desk + desks / 2) % desks);
            crowd.SetDestination(id, office.workSpots[nextDesk.back()]);
        }
    }
    crowd.Update(1.0f / 60.0f);  // plans the first walks
    for (auto _ : state) {
        for (size_t w = 0; w < walkers.size(); ++w) {
            if (!crowd.PathPending(walkers[w]) && crowd.RemainingDistance(walkers[w]) < 0.1f) {
                nextDesk[w] = (nextDesk[w] + desks / 2 + 1) % desks;
                crowd.SetDestination(walkers[w], office.workSpots[nextDesk[w]]);
            }
        }
        crowd.Update(1.0f / 60.0f);
    }
    state.counters["walking"] = static_cast<double>(walkers.size());
}
BENCHMARK(BM_CrowdFrame)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
