// Anchors: work that owes nothing to the game, measured in every benchmark
// program beside its own figures, so that each figure can be read as a ratio
// to what this machine does in the same run. Absolute times of shared
// machines drift up to 2x between runs; the ratios do not.
//
//   BM_AnchorVirtualUpdates   10,000 bare virtual Update calls (one frame)
//   BM_AnchorCoroutineResumes 10,000 bare C++20 coroutine resumes
//   BM_AnchorCrowd/N          one DetourCrowd update of N agents walking on
//                             a fixed 30 x 30 m navmesh with pillars
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <coroutine>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "bench/VirtualUpdateAnchor.h"

#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

namespace {

// ---- bare virtual updates -------------------------------------------------

void BM_AnchorVirtualUpdates(benchmark::State& state) {
    VirtualUpdateAnchor anchor;
    for (auto _ : state) anchor.Frame();
    state.counters["calls"] = VirtualUpdateAnchor::kCount;
}
// Five times, the median kept: most figures are read against it.
BENCHMARK(BM_AnchorVirtualUpdates)->Repetitions(5)->Unit(benchmark::kMicrosecond);

// ---- bare coroutine resumes -----------------------------------------------

struct Bare {
    // Both suspend points return suspend_always. A new coroutine therefore runs nothing until it
    // is resumed, and one that ended would keep its frame until ~Bare destroys it; with
    // suspend_never at the end the frame would free itself and the handle would dangle.
    struct promise_type {
        Bare get_return_object() {
            return Bare{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { throw; }
    };
    explicit Bare(std::coroutine_handle<promise_type> h) : handle(h) {}
    // Emptying the source leaves a single owner for the frame, so it is destroyed once however
    // often a Bare moves on its way into the vector.
    Bare(Bare&& other) noexcept : handle(other.handle) { other.handle = {}; }
    Bare(const Bare&) = delete;
    Bare& operator=(const Bare&) = delete;
    Bare& operator=(Bare&&) = delete;
    ~Bare() {
        if (handle) handle.destroy();
    }
    std::coroutine_handle<promise_type> handle;
};

// The first resume only reaches the co_await; each later one adds one to resumes and suspends
// again. The counter is held by reference, so it must outlive the last resume.
Bare Forever(std::uint64_t& resumes) {
    for (;;) {
        co_await std::suspend_always{};
        ++resumes;
    }
}

// The figure is the time per resume (ns_per_resume), as the runtime's own
// routine benchmark reports it.
void BM_AnchorCoroutineResumes(benchmark::State& state) {
    constexpr int kCount = 10000;
    std::uint64_t resumes = 0;
    std::vector<Bare> routines;
    routines.reserve(kCount);
    for (int i = 0; i < kCount; ++i) {
        routines.push_back(Forever(resumes));
        // Spends the resume that counts nothing, so every timed one does the same work.
        routines.back().handle.resume();  // to its first wait
    }
    // Timed by hand because the library's own figure covers a whole pass of kCount resumes. If 50
    // passes took 5 ms, the counter would be 5,000,000 / (50 * 10,000) = 10 ns.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (const Bare& r : routines) r.handle.resume();
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double, std::nano> elapsed =
        std::chrono::steady_clock::now() - start;
    state.counters["ns_per_resume"] =
        elapsed.count() / (static_cast<double>(state.iterations()) * kCount);
    benchmark::DoNotOptimize(resumes);
}
BENCHMARK(BM_AnchorCoroutineResumes)->Unit(benchmark::kMicrosecond);

// ---- DetourCrowd on a fixed navmesh ---------------------------------------

constexpr float kSide = 30.0f;
constexpr float kCell = 0.1f;

// A floor with a 5 x 5 grid of 1 m pillars, 2 m high.
void AddBox(std::vector<float>& v, std::vector<int>& t, float x0, float z0, float x1, float z1,
            float y1) {
    // Index of the box's first corner: the four floor corners come first, so the first pillar
    // starts at 4. The bits of i then choose x, y and z, e.g. i = 5 gives x1, 0, z1.
    const int b = static_cast<int>(v.size() / 3);
    for (int i = 0; i < 8; ++i) {
        v.push_back(i & 1 ? x1 : x0);
        v.push_back(i & 2 ? y1 : 0.0f);
        v.push_back(i & 4 ? z1 : z0);
    }
    // Faces wound counter-clockwise seen from outside, as Recast expects for
    // walkable tops.
    const int faces[6][4] = {{2, 6, 7, 3}, {0, 1, 5, 4}, {0, 4, 6, 2},
                             {1, 3, 7, 5}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    for (const auto& f : faces) {
        for (int k : {0, 1, 2, 0, 2, 3}) t.push_back(b + f[k]);
    }
}

// Owns the navmesh, a query on it and the crowd. The constructor builds the mesh, AddAgents has to
// follow before Frame since it is what initialises the crowd, and the fixed seed makes every run
// draw the same sequence of points.
class CrowdWorld {
public:
    CrowdWorld() {
        // The index order turns both floor triangles face up; face down, they would not be marked
        // walkable.
        std::vector<float> verts = {0, 0, 0, kSide, 0, 0, kSide, 0, kSide, 0, 0, kSide};
        std::vector<int> tris = {0, 2, 1, 0, 3, 2};
        for (int i = 0; i < 5; ++i) {
            for (int j = 0; j < 5; ++j) {
                const float x = 4.0f + static_cast<float>(i) * 5.5f;
                const float z = 4.0f + static_cast<float>(j) * 5.5f;
                AddBox(verts, tris, x, z, x + 1.0f, z + 1.0f, 2.0f);
            }
        }
        build(verts, tris);
    }
    ~CrowdWorld() {
        // The crowd and the query point to the mesh, so the mesh goes last.
        dtFreeCrowd(crowd_);
        dtFreeNavMeshQuery(query_);
        dtFreeNavMesh(mesh_);
    }
    CrowdWorld(const CrowdWorld&) = delete;
    CrowdWorld& operator=(const CrowdWorld&) = delete;

    void AddAgents(int count) {
        if (!crowd_->init(count, 0.3f, mesh_)) throw std::runtime_error("crowd init failed");
        dtCrowdAgentParams p{};
        p.radius = 0.3f;
        p.height = 1.8f;
        p.maxAcceleration = 8.0f;
        p.maxSpeed = 2.5f;
        p.collisionQueryRange = p.radius * 12.0f;
        p.pathOptimizationRange = p.radius * 30.0f;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE |
                        DT_CROWD_SEPARATION | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_OPTIMIZE_VIS;
        p.separationWeight = 2.0f;
        for (int i = 0; i < count; ++i) {
            float at[3];
            // A random point may fall inside a pillar, so the agent starts at the nearest point on
            // the mesh.
            dtPolyRef ref = nearest(randomPoint(), at);
            const int id = crowd_->addAgent(at, &p);
            if (id < 0 || !ref) throw std::runtime_error("cannot place an agent");
            retarget(id);
        }
    }

    // One frame; agents that arrived pick a new goal, so everyone keeps walking.
    void Frame() {
        crowd_->update(1.0f / 60.0f, nullptr);
        for (int i = 0; i < crowd_->getAgentCount(); ++i) {
            const dtCrowdAgent* a = crowd_->getAgent(i);
            if (!a->active) continue;
            const float dx = a->npos[0] - goals_[static_cast<std::size_t>(i)][0];
            const float dz = a->npos[2] - goals_[static_cast<std::size_t>(i)][2];
            // Squared, so 0.25 means half a metre: offsets of 0.3 and 0.3 give 0.18 and a new
            // goal, 0.4 and 0.4 give 0.32 and the agent walks on.
            if (dx * dx + dz * dz < 0.25f) retarget(i);
        }
    }

private:
    std::array<float, 3> randomPoint() {
        auto next = [this] {
            // A linear congruential step that wraps modulo 2^64. Bits 40 to 55 are used because
            // the low bits of such a generator repeat quickly; dividing by 65535 gives 0 to 1,
            // both included.
            seed_ = seed_ * 6364136223846793005ull + 1442695040888963407ull;
            return static_cast<float>((seed_ >> 40) & 0xffff) / 65535.0f;
        };
        // Stays half a metre inside the edges, from 0.5 to 29.5. Braced values are evaluated left
        // to right, so x takes the first draw and z the second.
        return {0.5f + next() * (kSide - 1.0f), 0.0f, 0.5f + next() * (kSide - 1.0f)};
    }

    // Searches a box reaching 2 m sideways and 4 m up and down from p. Returns 0 when no polygon
    // is found in it.
    dtPolyRef nearest(const std::array<float, 3>& p, float* out) {
        const float extents[3] = {2.0f, 4.0f, 2.0f};
        dtPolyRef ref = 0;
        query_->findNearestPoly(p.data(), extents, &filter_, &ref, out);
        return ref;
    }

    void retarget(int id) {
        float at[3];
        const dtPolyRef ref = nearest(randomPoint(), at);
        if (goals_.size() <= static_cast<std::size_t>(id)) {
            goals_.resize(static_cast<std::size_t>(id) + 1);
        }
        goals_[static_cast<std::size_t>(id)] = {at[0], at[1], at[2]};
        if (ref) crowd_->requestMoveTarget(id, ref, at);
    }

    // Runs the Recast steps in order, each building on earlier results: voxels, walkable filters,
    // regions, contours, polygons, then Detour's own data. A failure clears ok, which skips the
    // rest, and the throw waits until the intermediate structures are freed.
    void build(const std::vector<float>& verts, const std::vector<int>& tris) {
        rcContext ctx(false);
        rcConfig cfg{};
        cfg.cs = kCell;
        cfg.ch = 0.05f;
        cfg.walkableSlopeAngle = 45.0f;
        cfg.walkableHeight = 36;  // 1.8 m
        cfg.walkableClimb = 6;
        // 3 * 0.1 = 0.3 m, the agent radius: the walkable area is shrunk by it so that an agent's
        // centre may go up to its edge.
        cfg.walkableRadius = 3;
        cfg.maxEdgeLen = 120;
        cfg.maxSimplificationError = 1.3f;
        // In cells. A pillar top is about 10 x 10 cells and some 4 x 4 after the shrinking, 16
        // against 64, so no walkable island remains up there.
        cfg.minRegionArea = 8 * 8;
        cfg.mergeRegionArea = 20 * 20;
        cfg.maxVertsPerPoly = 6;
        cfg.detailSampleDist = 6.0f * kCell;
        cfg.detailSampleMaxError = 0.05f;
        const int nv = static_cast<int>(verts.size() / 3);
        const int nt = static_cast<int>(tris.size() / 3);
        rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
        cfg.bmax[1] += 3.0f;
        rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

        rcHeightfield* hf = rcAllocHeightfield();
        rcCompactHeightfield* chf = rcAllocCompactHeightfield();
        rcContourSet* cset = rcAllocContourSet();
        rcPolyMesh* pmesh = rcAllocPolyMesh();
        rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
        // Zero is Recast's null area; only triangles within the slope limit get a walkable one.
        // Pillar sides keep zero yet are still rasterised, which makes them obstacles.
        std::vector<unsigned char> areas(static_cast<std::size_t>(nt), 0);
        bool ok = rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs,
                                      cfg.ch);
        if (ok) {
            rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, tris.data(), nt,
                                    areas.data());
            ok = rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), areas.data(), nt, *hf,
                                      cfg.walkableClimb);
        }
        if (ok) {
            // The filters change the walkable marks in hf, so they come before the compact field
            // is built from it.
            rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
            rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
            rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
            ok =
                rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf) &&
                rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) &&
                rcBuildDistanceField(&ctx, *chf) &&
                rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea) &&
                rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset) &&
                rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh) &&
                rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                      cfg.detailSampleMaxError, *dmesh);
        }
        unsigned char* data = nullptr;
        int size = 0;
        if (ok) {
            // The default query filter passes a polygon only if it shares a flag bit with the
            // filter; left at zero, none would be found.
            for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = 1;
            dtNavMeshCreateParams p{};
            p.verts = pmesh->verts;
            p.vertCount = pmesh->nverts;
            p.polys = pmesh->polys;
            p.polyAreas = pmesh->areas;
            p.polyFlags = pmesh->flags;
            p.polyCount = pmesh->npolys;
            p.nvp = pmesh->nvp;
            p.detailMeshes = dmesh->meshes;
            p.detailVerts = dmesh->verts;
            p.detailVertsCount = dmesh->nverts;
            p.detailTris = dmesh->tris;
            p.detailTriCount = dmesh->ntris;
            p.walkableHeight = 1.8f;
            p.walkableRadius = 0.3f;
            p.walkableClimb = 0.3f;
            rcVcopy(p.bmin, pmesh->bmin);
            rcVcopy(p.bmax, pmesh->bmax);
            p.cs = cfg.cs;
            p.ch = cfg.ch;
            p.buildBvTree = true;
            ok = dtCreateNavMeshData(&p, &data, &size);
        }
        rcFreeHeightField(hf);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
        if (!ok) throw std::runtime_error("the anchor navmesh did not build");

        mesh_ = dtAllocNavMesh();
        // With DT_TILE_FREE_DATA the mesh frees data once init succeeds; after a failure it still
        // belongs to this function.
        if (dtStatusFailed(mesh_->init(data, size, DT_TILE_FREE_DATA))) {
            dtFree(data);
            throw std::runtime_error("the anchor navmesh did not load");
        }
        query_ = dtAllocNavMeshQuery();
        query_->init(mesh_, 2048);
        // Only allocated here; its init needs the agent count, which AddAgents knows.
        crowd_ = dtAllocCrowd();
    }

    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    dtCrowd* crowd_ = nullptr;
    dtQueryFilter filter_;
    std::vector<std::array<float, 3>> goals_;
    std::uint64_t seed_ = 12345;
};

void BM_AnchorCrowd(benchmark::State& state) {
    std::unique_ptr<CrowdWorld> world;
    try {
        world = std::make_unique<CrowdWorld>();
        world->AddAgents(static_cast<int>(state.range(0)));
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    // Let the crowd spread out and get moving before it is measured.
    for (int i = 0; i < 60; ++i) world->Frame();
    for (auto _ : state) world->Frame();
    state.counters["agents"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_AnchorCrowd)->Arg(25)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
