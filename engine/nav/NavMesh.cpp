#include "engine/nav/NavMesh.h"

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/DetourStatus.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <glm/geometric.hpp>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_map>

#include "engine/nav/NavTileBuilder.h"

namespace engine {

float NavPath::Length() const {
    float length = 0.0f;
    for (size_t i = 1; i < points.size(); ++i) length += glm::distance(points[i - 1], points[i]);
    return length;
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
    for (float v : values) h = Mix(h ^ std::bit_cast<std::uint32_t>(v));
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
    NavTileData data;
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
            NavTileBuilder::BoxBounds(box, lo, hi);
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

TileResult BakeTile(const NavGeometry& geometry, const TileTask& task,
                    const NavMeshBuildSettings& s) {
    const NavTileCoord tile = KeyTile(task.key);
    return TileResult{
        task.key, task.hash,
        NavTileBuilder::Build(geometry, task.walkables, task.obstacles, tile.x, tile.z, s)};
}

// A rebuild in flight: the worker plans and bakes, the main thread swaps.
struct RebuildJob {
    NavGeometry geometry;
    BuiltMap built;
    NavMeshBuildSettings settings;
    std::mutex mutex;
    std::deque<TileResult> done;  // guarded by mutex
    std::atomic<bool> cancel{false};
    std::atomic<bool> finished{false};
    std::thread worker;

    void Run() {
        const std::vector<TileTask> tasks = PlanTiles(geometry, built, settings);
        for (const TileTask& task : tasks) {
            if (cancel.load(std::memory_order_relaxed)) break;
            TileResult result = BakeTile(geometry, task, settings);
            std::lock_guard lock(mutex);
            done.push_back(std::move(result));
        }
        finished.store(true, std::memory_order_release);
    }

    std::optional<TileResult> Pop() {
        std::lock_guard lock(mutex);
        if (done.empty()) return std::nullopt;
        TileResult r = std::move(done.front());
        done.pop_front();
        return r;
    }
};

struct DetourMeshFree {
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
};
struct DetourQueryFree {
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};

}  // namespace

struct NavMesh::Impl {
    NavMeshBuildSettings settings;
    std::unique_ptr<dtNavMesh, DetourMeshFree> mesh;
    std::unique_ptr<dtNavMeshQuery, DetourQueryFree> query;
    dtQueryFilter filter;
    BuiltMap built;
    int maxPolysPerTile = 0;
    int tileCount = 0;
    std::uint64_t generation = 0;
    std::uint64_t tilesBuiltTotal = 0;
    std::vector<NavTileCoord> lastTiles;
    std::unique_ptr<RebuildJob> job;

    // Query scratch, reused so that a query allocates nothing.
    mutable std::vector<dtPolyRef> polys;
    mutable std::vector<float> straight;

    void Apply(TileResult& result) {
        const NavTileCoord tile = KeyTile(result.key);
        if (dtTileRef old = mesh->getTileRefAt(tile.x, tile.z, 0)) {
            if (dtStatusSucceed(mesh->removeTile(old, nullptr, nullptr))) --tileCount;
        }
        bool added = result.data.Empty();  // nothing to add is a success too
        // A tile with more polygons than its id bits can name would alias its
        // neighbours' ids; it stays out instead.
        if (!added && reinterpret_cast<const dtMeshHeader*>(result.data.data.get())->polyCount <=
                          maxPolysPerTile) {
            const dtStatus status = mesh->addTile(result.data.data.get(), result.data.size,
                                                  DT_TILE_FREE_DATA, 0, nullptr);
            if (dtStatusSucceed(status)) {
                result.data.data.release();  // the mesh owns it now
                ++tileCount;
                added = true;
            }
        }
        if (result.hash == 0 && result.data.Empty())
            built.erase(result.key);  // no geometry touches it any more
        else
            built[result.key] = added ? result.hash : 0;  // 0: the next rebuild tries again
        lastTiles.push_back(tile);
        ++tilesBuiltTotal;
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
    Impl& m = *impl_;
    m.settings = settings;
    m.mesh.reset(dtAllocNavMesh());
    m.query.reset(dtAllocNavMeshQuery());
    if (!m.mesh || !m.query) throw std::bad_alloc();

    // 32-bit polygon ids: tile bits + polygon bits stay within 22, salt keeps 10.
    const int tileBits =
        std::bit_width(std::bit_ceil(static_cast<unsigned>(settings.maxTiles))) - 1;
    dtNavMeshParams params{};
    params.orig[0] = settings.origin.x;
    params.orig[1] = settings.origin.y;
    params.orig[2] = settings.origin.z;
    params.tileWidth = settings.TileWorldSize();
    params.tileHeight = settings.TileWorldSize();
    params.maxTiles = settings.maxTiles;
    params.maxPolys = 1 << (22 - tileBits);
    m.maxPolysPerTile = params.maxPolys;
    if (dtStatusFailed(m.mesh->init(&params)) ||
        dtStatusFailed(m.query->init(m.mesh.get(), settings.maxQueryNodes)))
        throw std::invalid_argument("NavMeshBuildSettings: Detour refused the mesh parameters");
    m.polys.resize(static_cast<size_t>(settings.maxPathPolys));
    m.straight.resize(static_cast<size_t>(settings.maxPathPolys + 1) * 3);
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
        TileResult result = BakeTile(geometry, task, m.settings);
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
    m.job->built = m.built;
    m.job->settings = m.settings;
    m.job->worker = std::thread([job = m.job.get()] { job->Run(); });
}

bool NavMesh::Step(int budgetMicroseconds) {
    Impl& m = *impl_;
    if (!m.job) return false;
    const auto start = Clock::now();
    const auto budget = std::chrono::microseconds(std::max(0, budgetMicroseconds));
    // Read before draining: tiles pushed after this may wait for the next frame,
    // but none pushed before it can be missed.
    const bool workerDone = m.job->finished.load(std::memory_order_acquire);
    bool drained = false;
    while (true) {
        std::optional<TileResult> result = m.job->Pop();
        if (!result) {
            drained = true;
            break;
        }
        m.Apply(*result);
        if (Clock::now() - start >= budget) break;
    }
    if (workerDone && drained) {
        m.job->worker.join();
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
    return impl_->tileCount;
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
    dtPolyRef ref = 0;
    float nearest[3] = {point.x, point.y, point.z};
    const dtStatus status =
        impl_->query->findNearestPoly(&point.x, &halfExtents.x, &impl_->filter, &ref, nearest);
    if (dtStatusFailed(status) || ref == 0) return std::nullopt;
    const glm::vec3 position{nearest[0], nearest[1], nearest[2]};
    if (!Finite(position)) return std::nullopt;
    return NavPoint{position, ref};
}

NavPath NavMesh::FindPath(glm::vec3 start, glm::vec3 end) const {
    const std::optional<NavPoint> from = FindNearest(start);
    const std::optional<NavPoint> to = FindNearest(end);
    if (!from || !to) return {};
    return FindPath(*from, *to);
}

NavPath NavMesh::FindPath(const NavPoint& start, const NavPoint& end) const {
    const Impl& m = *impl_;
    if (start.polyRef == 0 || end.polyRef == 0) return {};
    if (!m.mesh->isValidPolyRef(start.polyRef) || !m.mesh->isValidPolyRef(end.polyRef)) return {};
    if (!Finite(start.position) || !Finite(end.position)) return {};

    int count = 0;
    dtStatus status =
        m.query->findPath(start.polyRef, end.polyRef, &start.position.x, &end.position.x, &m.filter,
                          m.polys.data(), &count, static_cast<int>(m.polys.size()));
    if (dtStatusFailed(status) || count <= 0) return {};
    bool partial = dtStatusDetail(status, DT_PARTIAL_RESULT) ||
                   dtStatusDetail(status, DT_BUFFER_TOO_SMALL) ||
                   m.polys[static_cast<size_t>(count - 1)] != end.polyRef;

    int corners = 0;
    status = m.query->findStraightPath(&start.position.x, &end.position.x, m.polys.data(), count,
                                       m.straight.data(), nullptr, nullptr, &corners,
                                       static_cast<int>(m.straight.size() / 3), 0);
    if (dtStatusFailed(status) || corners <= 0) return {};
    partial = partial || dtStatusDetail(status, DT_BUFFER_TOO_SMALL);

    NavPath path;
    path.points.reserve(static_cast<size_t>(corners));
    for (int i = 0; i < corners; ++i) {
        const float* p = &m.straight[static_cast<size_t>(i) * 3];
        const glm::vec3 point{p[0], p[1], p[2]};
        if (!Finite(point)) return {};
        path.points.push_back(point);
    }
    path.partial = partial;
    path.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    return path;
}

std::optional<NavRaycastHit> NavMesh::Raycast(glm::vec3 start, glm::vec3 end) const {
    const Impl& m = *impl_;
    const std::optional<NavPoint> from = FindNearest(start);
    if (!from || !Finite(end)) return std::nullopt;
    float t = 0.0f;
    float normal[3] = {0.0f, 0.0f, 0.0f};
    int count = 0;
    const dtStatus status =
        m.query->raycast(from->polyRef, &from->position.x, &end.x, &m.filter, &t, normal,
                         m.polys.data(), &count, static_cast<int>(m.polys.size()));
    if (dtStatusFailed(status)) return std::nullopt;
    NavRaycastHit hit;
    hit.hit = t <= 1.0f;
    hit.fraction = std::min(t, 1.0f);
    hit.position = from->position + (end - from->position) * hit.fraction;
    if (hit.hit) hit.normal = {normal[0], normal[1], normal[2]};
    return hit;
}

}  // namespace engine
