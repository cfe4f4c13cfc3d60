#include "engine/nav/NavMesh.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <glm/geometric.hpp>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "engine/nav/NavMeshBackend.h"
#include "engine/nav/NavTileInput.h"

namespace engine {

float NavPath::Length() const {
    float length = 0.0f;
    for (size_t i = 1; i < points.size(); ++i) length += glm::distance(points[i - 1], points[i]);
    return length;
}

NavPath NavPath::FromCorners(std::span<const float> xyz, bool partial) {
    NavPath path;
    path.AssignCorners(xyz, partial);
    return path;
}

void NavPath::AssignCorners(std::span<const float> xyz, bool partial) {
    Clear();
    points.reserve(xyz.size() / 3);
    for (size_t i = 0; i + 2 < xyz.size(); i += 3) {
        const glm::vec3 point{xyz[i], xyz[i + 1], xyz[i + 2]};
        if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) {
            Clear();
            return;
        }
        points.push_back(point);
    }
    this->partial = partial;
    status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
}

void NavPath::Clear() {
    points.clear();
    status = NavPathStatus::Invalid;
    partial = false;
}

NavRaycastHit NavRaycastHit::FromParameter(glm::vec3 start, glm::vec3 end, float t,
                                           glm::vec3 normal) {
    NavRaycastHit hit;
    hit.hit = t <= 1.0f;
    hit.fraction = std::min(t, 1.0f);
    hit.position = start + (end - start) * hit.fraction;
    if (hit.hit) hit.normal = normal;
    return hit;
}

namespace {

using Clock = std::chrono::steady_clock;

std::int64_t TileKey(int x, int z) {
    return (static_cast<std::int64_t>(x) << 32) ^ static_cast<std::uint32_t>(z);
}
NavTileCoord KeyTile(std::int64_t key) {
    return {static_cast<int>(key >> 32), static_cast<int>(static_cast<std::uint32_t>(key))};
}

std::uint64_t Mix(std::uint64_t x) {  // splitmix64's finaliser
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

std::uint64_t HashBox(const NavBox& box, std::uint64_t kind) {
    const float values[7] = {box.center.x,      box.center.y,      box.center.z,  box.halfExtents.x,
                             box.halfExtents.y, box.halfExtents.z, box.yawDegrees};
    std::uint64_t h = Mix(kind);
    for (float v : values) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);  // the float's bits, as std::bit_cast gives them
        h = Mix(h ^ bits);
    }
    return h;
}

bool Finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// One tile to bake: the boxes touching it and the hash of their sum.
struct TileTask {
    std::int64_t key = 0;
    std::uint64_t hash = 0;
    std::vector<int> walkables;
    std::vector<int> obstacles;
};

struct TileResult {
    std::int64_t key = 0;
    std::uint64_t hash = 0;
    std::unique_ptr<NavMeshBackend::Tile> tile;  // null: nothing walkable
};

// What each tile in the mesh was baked from; tiles that baked to nothing are
// kept too, so they are not baked again.
using BuiltMap = std::unordered_map<std::int64_t, std::uint64_t>;

// The tiles whose hash differs from what is built, plus the built ones that no
// geometry touches any more (baked to nothing, i.e. removed).
std::vector<TileTask> PlanTiles(const NavGeometry& geometry, const BuiltMap& built,
                                const NavMeshBuildSettings& s) {
    std::unordered_map<std::int64_t, TileTask> tiles;
    const float tile = s.TileWorldSize();
    const float border = s.BorderSize();
    auto add = [&](const std::vector<NavBox>& boxes, bool walkable) {
        for (size_t i = 0; i < boxes.size(); ++i) {
            const NavBox& box = boxes[i];
            if (!Finite(box.center) || !Finite(box.halfExtents) || !std::isfinite(box.yawDegrees))
                continue;  // a broken box bakes nowhere rather than everywhere
            float lo[3], hi[3];
            NavTileInput::BoxBounds(box, lo, hi);
            const int x0 = static_cast<int>(std::floor((lo[0] - border - s.origin.x) / tile));
            const int x1 = static_cast<int>(std::floor((hi[0] + border - s.origin.x) / tile));
            const int z0 = static_cast<int>(std::floor((lo[2] - border - s.origin.z) / tile));
            const int z1 = static_cast<int>(std::floor((hi[2] + border - s.origin.z) / tile));
            const std::uint64_t h = HashBox(box, walkable ? 1 : 2);
            for (int z = z0; z <= z1; ++z) {
                for (int x = x0; x <= x1; ++x) {
                    TileTask& task = tiles[TileKey(x, z)];
                    (walkable ? task.walkables : task.obstacles).push_back(static_cast<int>(i));
                    task.hash += h;  // a sum: the order of the boxes does not matter
                }
            }
        }
    };
    add(geometry.walkables, true);
    add(geometry.obstacles, false);

    std::vector<TileTask> dirty;
    for (auto& [key, task] : tiles) {
        task.key = key;
        task.hash =
            Mix(task.hash ^ (task.walkables.size() * 0x100000001b3ull + task.obstacles.size()));
        auto it = built.find(key);
        if (it == built.end() || it->second != task.hash) dirty.push_back(std::move(task));
    }
    for (const auto& [key, hash] : built) {
        if (!tiles.contains(key)) dirty.push_back(TileTask{key, 0, {}, {}});
    }
    std::sort(dirty.begin(), dirty.end(), [](const TileTask& a, const TileTask& b) {
        const NavTileCoord ta = KeyTile(a.key), tb = KeyTile(b.key);
        return ta.z != tb.z ? ta.z < tb.z : ta.x < tb.x;
    });
    return dirty;
}

TileResult BakeTile(const NavMeshBackend& backend, const NavGeometry& geometry,
                    const TileTask& task, const NavMeshBuildSettings& s) {
    const NavTileCoord tile = KeyTile(task.key);
    TileResult result{task.key, task.hash, nullptr};
    if (const std::optional<NavTileInput> input =
            NavTileInput::Make(geometry, task.walkables, task.obstacles, tile.x, tile.z, s))
        result.tile = backend.Bake(*input);
    return result;
}

// A rebuild in flight. Where the back end bakes off the main thread, a worker
// plans and bakes while the main thread swaps; otherwise the main thread bakes
// and swaps in Step, a frame's budget at a time.
struct RebuildJob {
    NavGeometry geometry;
    BuiltMap built;
    NavMeshBuildSettings settings;
    const NavMeshBackend* backend = nullptr;
    std::mutex mutex;
    std::condition_variable ready;  // a tile is done, or the worker has finished
    std::deque<TileResult> done;    // guarded by mutex
    std::atomic<bool> cancel{false};
    std::atomic<bool> finished{false};
    std::exception_ptr failure;  // what stopped the worker (out of memory); read after join
    std::thread worker;
    // Main-thread baking only: the tiles to bake, and the one under way.
    std::vector<TileTask> tasks;
    size_t nextTask = 0;
    std::unique_ptr<NavMeshBackend::TileBake> bake;
    const TileTask* baking = nullptr;

    void Run() {
        // An exception must not end the process from here: the main thread
        // takes it once the worker is joined.
        try {
            const std::vector<TileTask> plan = PlanTiles(geometry, built, settings);
            for (const TileTask& task : plan) {
                if (cancel.load(std::memory_order_relaxed)) break;
                TileResult result = BakeTile(*backend, geometry, task, settings);
                {
                    std::lock_guard lock(mutex);
                    done.push_back(std::move(result));
                }
                ready.notify_one();
            }
        } catch (...) {
            failure = std::current_exception();
        }
        {
            std::lock_guard lock(mutex);
            finished.store(true, std::memory_order_release);
        }
        ready.notify_one();
    }

    // Waits until a tile is ready or the worker has finished; false when the
    // worker has finished and every tile was taken. Bounded by the bake itself.
    bool WaitForMore() {
        std::unique_lock lock(mutex);
        ready.wait(lock, [&] { return !done.empty() || finished.load(std::memory_order_acquire); });
        return !done.empty();
    }

    std::optional<TileResult> Pop() {
        std::lock_guard lock(mutex);
        if (done.empty()) return std::nullopt;
        TileResult r = std::move(done.front());
        done.pop_front();
        return r;
    }
};

}  // namespace

struct NavMesh::Impl {
    NavMeshBuildSettings settings;
    std::unique_ptr<NavMeshBackend> backend;
    BuiltMap built;
    std::uint64_t generation = 0;
    std::uint64_t tilesBuiltTotal = 0;
    std::vector<NavTileCoord> lastTiles;
    std::unique_ptr<RebuildJob> job;

    void Apply(TileResult& result) {
        const NavTileCoord tile = KeyTile(result.key);
        const bool empty = result.tile == nullptr;
        const bool added = backend->Swap(tile, std::move(result.tile));
        if (result.hash == 0 && empty)
            built.erase(result.key);  // no geometry touches it any more
        else
            built[result.key] = added ? result.hash : 0;  // 0: the next rebuild tries again
        lastTiles.push_back(tile);
        ++tilesBuiltTotal;
    }

    // One step of a main-thread bake, starting the next tile where none is
    // under way; true when it finished a tile and swapped it in.
    bool BakeStep(RebuildJob& rebuild) {
        if (!rebuild.bake) {
            rebuild.baking = &rebuild.tasks[rebuild.nextTask++];
            const NavTileCoord tile = KeyTile(rebuild.baking->key);
            const std::optional<NavTileInput> input =
                NavTileInput::Make(rebuild.geometry, rebuild.baking->walkables,
                                   rebuild.baking->obstacles, tile.x, tile.z, settings);
            if (input) rebuild.bake = backend->BeginBake(*input);
        }
        if (rebuild.bake && !rebuild.bake->Step()) return false;
        TileResult result{rebuild.baking->key, rebuild.baking->hash,
                          rebuild.bake ? rebuild.bake->Take() : nullptr};
        Apply(result);
        rebuild.bake.reset();
        return true;
    }

    // Joins the finished worker; what stopped it, if anything, goes on here.
    void JoinWorker() {
        job->worker.join();
        if (std::exception_ptr failure = job->failure) {
            job.reset();
            std::rethrow_exception(failure);
        }
    }

    void Cancel() {
        if (!job) return;
        job->cancel.store(true);
        if (job->worker.joinable()) job->worker.join();
        job.reset();
    }
};

NavMesh::NavMesh(const NavMeshBuildSettings& settings) : impl_(std::make_unique<Impl>()) {
    if (std::string error = settings.Validate(); !error.empty()) throw std::invalid_argument(error);
    impl_->settings = settings;
    impl_->backend = MakeNavMeshBackend(settings);
}

NavMesh::NavMesh(const NavMeshBuildSettings& settings, std::unique_ptr<NavMeshBackend> backend)
    : impl_(std::make_unique<Impl>()) {
    if (std::string error = settings.Validate(); !error.empty()) throw std::invalid_argument(error);
    if (!backend) throw std::invalid_argument("NavMesh: no navigation back end");
    impl_->settings = settings;
    impl_->backend = std::move(backend);
}

NavMesh::~NavMesh() {
    impl_->Cancel();
}

const NavMeshBuildSettings& NavMesh::Settings() const {
    return impl_->settings;
}

void NavMesh::Rebuild(const NavGeometry& geometry) {
    Impl& m = *impl_;
    m.Cancel();
    m.lastTiles.clear();
    for (const TileTask& task : PlanTiles(geometry, m.built, m.settings)) {
        TileResult result = BakeTile(*m.backend, geometry, task, m.settings);
        m.Apply(result);
    }
    ++m.generation;
}

void NavMesh::BeginRebuild(const NavGeometry& geometry) {
    Impl& m = *impl_;
    m.Cancel();
    m.lastTiles.clear();
    m.job = std::make_unique<RebuildJob>();
    m.job->geometry = geometry;
    m.job->settings = m.settings;
    m.job->backend = m.backend.get();
    if (m.backend->BakesOffThread()) {
        m.job->built = m.built;
        try {
            m.job->worker = std::thread([job = m.job.get()] { job->Run(); });
            return;
        } catch (const std::system_error&) {
            // No thread to be had (a tight address-space limit): bake here.
        }
    }
    m.job->tasks = PlanTiles(geometry, m.built, m.settings);
}

bool NavMesh::Step(int budgetMicroseconds) {
    Impl& m = *impl_;
    if (!m.job) return false;
    const auto start = Clock::now();
    const auto budget = std::chrono::microseconds(std::max(0, budgetMicroseconds));
    RebuildJob& job = *m.job;
    bool complete = false;
    if (!job.worker.joinable()) {
        // Baking here, a step of a tile at a time: one step at least, then
        // another only while one as slow as the slowest so far still fits.
        Clock::duration slowest{};
        while (job.bake || job.nextTask < job.tasks.size()) {
            const auto stepStart = Clock::now();
            m.BakeStep(job);
            const auto now = Clock::now();
            slowest = std::max(slowest, now - stepStart);
            if (now - start + slowest > budget) break;
        }
        complete = !job.bake && job.nextTask == job.tasks.size();
    } else {
        // Read before draining: tiles pushed after this may wait for the next frame,
        // but none pushed before it can be missed.
        const bool workerDone = job.finished.load(std::memory_order_acquire);
        bool drained = false;
        while (true) {
            std::optional<TileResult> result = job.Pop();
            if (!result) {
                drained = true;
                break;
            }
            m.Apply(*result);
            if (Clock::now() - start >= budget) break;
        }
        complete = workerDone && drained;
        if (complete) m.JoinWorker();
    }
    if (complete) {
        m.job.reset();
        ++m.generation;
    }
    return IsRebuilding();
}

bool NavMesh::StepTiles(int tiles) {
    Impl& m = *impl_;
    if (!m.job) return false;
    RebuildJob& job = *m.job;
    int left = std::max(1, tiles);
    bool complete = false;
    if (!job.worker.joinable()) {
        while (left > 0 && (job.bake || job.nextTask < job.tasks.size())) {
            if (m.BakeStep(job)) --left;
        }
        complete = !job.bake && job.nextTask == job.tasks.size();
    } else {
        // Waiting for the worker where it is behind keeps the frame of every
        // swap, and of the end, a function of the frames alone.
        while (true) {
            if (!job.WaitForMore()) {
                complete = true;
                break;
            }
            if (left == 0) break;
            std::optional<TileResult> result = job.Pop();
            m.Apply(*result);
            --left;
        }
        if (complete) m.JoinWorker();
    }
    if (complete) {
        m.job.reset();
        ++m.generation;
    }
    return IsRebuilding();
}

bool NavMesh::IsRebuilding() const {
    return impl_->job != nullptr;
}
std::uint64_t NavMesh::Generation() const {
    return impl_->generation;
}
int NavMesh::TileCount() const {
    return impl_->backend->TileCount();
}
std::span<const NavTileCoord> NavMesh::LastRebuildTiles() const {
    return impl_->lastTiles;
}
std::uint64_t NavMesh::TilesBuiltTotal() const {
    return impl_->tilesBuiltTotal;
}

NavTileCoord NavMesh::TileAt(glm::vec3 point) const {
    const NavMeshBuildSettings& s = impl_->settings;
    const float tile = s.TileWorldSize();
    return {static_cast<int>(std::floor((point.x - s.origin.x) / tile)),
            static_cast<int>(std::floor((point.z - s.origin.z) / tile))};
}

void NavMesh::TileBounds(NavTileCoord tile, glm::vec3& outMin, glm::vec3& outMax) const {
    const NavMeshBuildSettings& s = impl_->settings;
    const float size = s.TileWorldSize();
    outMin = {s.origin.x + static_cast<float>(tile.x) * size, -INFINITY,
              s.origin.z + static_cast<float>(tile.z) * size};
    outMax = {outMin.x + size, INFINITY, outMin.z + size};
}

std::optional<NavPoint> NavMesh::FindNearest(glm::vec3 point) const {
    return FindNearest(point, impl_->settings.searchHalfExtents);
}

std::optional<NavPoint> NavMesh::FindNearest(glm::vec3 point, glm::vec3 halfExtents) const {
    if (!Finite(point) || !Finite(halfExtents)) return std::nullopt;
    if (halfExtents.x <= 0.0f || halfExtents.y <= 0.0f || halfExtents.z <= 0.0f)
        return std::nullopt;
    return impl_->backend->FindNearest(point, halfExtents);
}

NavPath NavMesh::FindPath(glm::vec3 start, glm::vec3 end) const {
    const std::optional<NavPoint> from = FindNearest(start);
    const std::optional<NavPoint> to = FindNearest(end);
    if (!from || !to) return {};
    return FindPath(*from, *to);
}

NavPath NavMesh::FindPath(const NavPoint& start, const NavPoint& end) const {
    NavPath path;
    FindPath(start, end, path);
    return path;
}

void NavMesh::FindPath(const NavPoint& start, const NavPoint& end, NavPath& out) const {
    if (start.polyRef == 0 || end.polyRef == 0 || !Finite(start.position) ||
        !Finite(end.position)) {
        out.Clear();
        return;
    }
    impl_->backend->FindPath(start, end, out);
}

std::optional<NavRaycastHit> NavMesh::Raycast(glm::vec3 start, glm::vec3 end) const {
    const std::optional<NavPoint> from = FindNearest(start);
    if (!from || !Finite(end)) return std::nullopt;
    return impl_->backend->Raycast(*from, end);
}

}  // namespace engine
