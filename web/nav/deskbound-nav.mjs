// Deskbound's navigation in the browser: Recast/Detour as npm's wasm package,
// behind the small numeric API the game's EM_JS calls use. The game's module
// must not start before load() has resolved: its first NavMesh is made during
// start-up, and the package loads asynchronously.
//
// Everything is handles (positive integers) and plain numbers, so a call costs
// no garbage the game keeps alive. Typed arrays passed in are read at once and
// never kept, so they may be views on the game's own heap.

import {
    Detour,
    NavMesh,
    NavMeshCreateParams,
    NavMeshParams,
    NavMeshQuery,
    Raw,
    Recast,
    RecastBuildContext,
    allocCompactHeightfield,
    allocContourSet,
    allocHeightfield,
    allocPolyMesh,
    allocPolyMeshDetail,
    buildCompactHeightfield,
    buildContours,
    buildDistanceField,
    buildPolyMesh,
    buildPolyMeshDetail,
    buildRegions,
    createHeightfield,
    createNavMeshData,
    erodeWalkableArea,
    filterLedgeSpans,
    filterWalkableLowHeightSpans,
    FloatArray,
    freeCompactHeightfield,
    freeContourSet,
    freeHeightfield,
    freePolyMesh,
    freePolyMeshDetail,
    init,
    IntArray,
    rasterizeTriangles,
    statusFailed,
    UnsignedCharArray,
} from './node_modules/@recast-navigation/core/dist/index.mjs';
import createRecastModule from './node_modules/@recast-navigation/wasm/dist/recast-navigation.wasm.js';

// Detour's status detail bits (DetourStatus.h).
const DT_BUFFER_TOO_SMALL = 1 << 4;
const DT_PARTIAL_RESULT = 1 << 6;

// The order of the numbers in a tile's configuration, as the game packs them.
const CONFIG_FIELDS = [
    'cs', 'ch', 'walkableSlopeAngle', 'walkableHeight', 'walkableClimb', 'walkableRadius',
    'maxEdgeLen', 'maxSimplificationError', 'minRegionArea', 'mergeRegionArea',
    'maxVertsPerPoly', 'tileSize', 'borderSize', 'width', 'height', 'detailSampleDist',
    'detailSampleMaxError', 'bminX', 'bminY', 'bminZ', 'bmaxX', 'bmaxY', 'bmaxZ',
    'agentHeight', 'agentRadius', 'agentMaxClimb', 'tileX', 'tileZ', 'walkArea', 'walkFlag',
];

let nextHandle = 1;
const meshes = new Map();  // handle -> { navMesh, query, maxPolysPerTile, maxPathPolys, tiles }
const tiles = new Map();   // handle -> { data: UnsignedCharArray, polyCount }
let context = null;        // one Recast context, logging off

function take(handleMap, value) {
    const handle = nextHandle++;
    handleMap.set(handle, value);
    return handle;
}

function unpackConfig(numbers) {
    if (numbers.length !== CONFIG_FIELDS.length) return null;
    const cfg = {};
    CONFIG_FIELDS.forEach((name, i) => { cfg[name] = numbers[i]; });
    return cfg;
}

// One tile, step for step as the desktop's Recast builder bakes it, yielding
// between the steps so that a caller can spread it over frames. Returns the
// tile's handle, or 0 when nothing walkable is left (or a step failed). The
// inputs are copied before the first yield.
function* bakeSteps(configNumbers, verts, tris, areas, walkableTris) {
    const cfg = unpackConfig(configNumbers);
    const triCount = areas.length;
    if (!cfg || tris.length !== triCount * 3 || walkableTris < 0 || walkableTris > triCount) {
        return 0;
    }
    const vertCount = verts.length / 3;
    const bmin = [cfg.bminX, cfg.bminY, cfg.bminZ];
    const bmax = [cfg.bmaxX, cfg.bmaxY, cfg.bmaxZ];

    const owned = [];  // every Recast object made here, freed on the way out
    const keep = (value, free) => { owned.push([value, free]); return value; };
    try {
        const vertArray = keep(new FloatArray(), (a) => a.destroy());
        vertArray.copy(verts);
        const solid = keep(allocHeightfield(), freeHeightfield);
        if (!createHeightfield(context, solid, cfg.width, cfg.height, bmin, bmax, cfg.cs, cfg.ch)) {
            return 0;
        }
        // Floors first, with the usual merge so touching floor pieces stay walkable;
        // obstacles after them with no merge, so that even a low obstacle cuts.
        const passes = [[0, walkableTris, cfg.walkableClimb], [walkableTris, triCount, 0]];
        const passArrays = passes.map(([from, to]) => {
            const triArray = keep(new IntArray(), (a) => a.destroy());
            triArray.copy(tris.subarray(from * 3, to * 3));
            const areaArray = keep(new UnsignedCharArray(), (a) => a.destroy());
            areaArray.copy(areas.subarray(from, to));
            return [triArray, areaArray];
        });
        yield;  // the caller's arrays are not read after this
        for (let p = 0; p < passes.length; ++p) {
            const [from, to, merge] = passes[p];
            if (to <= from) continue;
            const [triArray, areaArray] = passArrays[p];
            if (!rasterizeTriangles(context, vertArray, vertCount, triArray, areaArray, to - from,
                                    solid, merge)) {
                return 0;
            }
            yield;
        }
        filterLedgeSpans(context, cfg.walkableHeight, cfg.walkableClimb, solid);
        filterWalkableLowHeightSpans(context, cfg.walkableHeight, solid);
        yield;

        const chf = keep(allocCompactHeightfield(), freeCompactHeightfield);
        if (!buildCompactHeightfield(context, cfg.walkableHeight, cfg.walkableClimb, solid, chf)) {
            return 0;
        }
        yield;
        if (!erodeWalkableArea(context, cfg.walkableRadius, chf)) return 0;
        yield;
        if (!buildDistanceField(context, chf)) return 0;
        yield;
        if (!buildRegions(context, chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
            return 0;
        }
        yield;
        const contours = keep(allocContourSet(), freeContourSet);
        if (!buildContours(context, chf, cfg.maxSimplificationError, cfg.maxEdgeLen, contours,
                           Recast.RC_CONTOUR_TESS_WALL_EDGES)) {
            return 0;
        }
        if (contours.nconts() === 0) return 0;
        yield;
        const polyMesh = keep(allocPolyMesh(), freePolyMesh);
        if (!buildPolyMesh(context, contours, cfg.maxVertsPerPoly, polyMesh)) return 0;
        const polyCount = polyMesh.npolys();
        if (polyCount === 0) return 0;
        yield;
        const detail = keep(allocPolyMeshDetail(), freePolyMeshDetail);
        // Metres, as Recast's own call takes it; the generators' "cells" would
        // round a fine cell's distance down to 0 and break every later build.
        if (!buildPolyMeshDetail(context, polyMesh, chf, cfg.detailSampleDist,
                                 cfg.detailSampleMaxError, detail)) {
            return 0;
        }
        yield;
        for (let i = 0; i < polyCount; ++i) {
            polyMesh.setFlags(i, polyMesh.areas(i) === cfg.walkArea ? cfg.walkFlag : 0);
        }

        const params = keep(new NavMeshCreateParams(), (p) => p.destroy());
        params.setPolyMeshCreateParams(polyMesh);
        params.setPolyMeshDetailCreateParams(detail);
        params.setWalkableHeight(cfg.agentHeight);
        params.setWalkableRadius(cfg.agentRadius);
        params.setWalkableClimb(cfg.agentMaxClimb);
        params.setTileX(cfg.tileX);
        params.setTileY(cfg.tileZ);
        params.setTileLayer(0);
        const b0 = polyMesh.bmin(), b1 = polyMesh.bmax();
        params.setBoundsMin([b0.x, b0.y, b0.z]);
        params.setBoundsMax([b1.x, b1.y, b1.z]);
        params.setCellSize(cfg.cs);
        params.setCellHeight(cfg.ch);
        params.setBuildBvTree(true);
        const created = createNavMeshData(params);
        if (!created.success) {
            created.navMeshData.destroy();
            return 0;
        }
        return take(tiles, { data: created.navMeshData, polyCount });
    } finally {
        for (let i = owned.length - 1; i >= 0; --i) owned[i][1](owned[i][0]);
    }
}

const bakes = new Map();  // handle -> a bakeSteps generator under way

function bakeTile(configNumbers, verts, tris, areas, walkableTris) {
    const steps = bakeSteps(configNumbers, verts, tris, areas, walkableTris);
    for (;;) {
        const step = steps.next();
        if (step.done) return step.value;
    }
}

// Starts a bake, reading the arrays now; bakeStep then runs it a step a call.
// The bake's handle, or -1 when it ended at once with nothing.
function bakeBegin(configNumbers, verts, tris, areas, walkableTris) {
    const steps = bakeSteps(configNumbers, verts, tris, areas, walkableTris);
    if (steps.next().done) return -1;  // nothing is yielded before the inputs are read
    return take(bakes, steps);
}

// 0 while there is more to do; the tile's handle once done; -1 once done with
// nothing walkable (or for an unknown bake).
function bakeStep(bake) {
    const steps = bakes.get(bake);
    if (!steps) return -1;
    const step = steps.next();
    if (!step.done) return 0;
    bakes.delete(bake);
    return step.value > 0 ? step.value : -1;
}

// Drops a bake under way with everything it made.
function bakeCancel(bake) {
    const steps = bakes.get(bake);
    if (!steps) return;
    bakes.delete(bake);
    steps.return();
}

function freeTile(tile) {
    const t = tiles.get(tile);
    if (!t) return;
    tiles.delete(tile);
    t.data.destroy();
}

function createMesh(ox, oy, oz, tileWidth, maxTiles, maxPolys, maxQueryNodes, maxPathPolys) {
    const navMesh = new NavMesh();
    const params = NavMeshParams.create({
        orig: { x: ox, y: oy, z: oz },
        tileWidth,
        tileHeight: tileWidth,
        maxTiles,
        maxPolys,
    });
    if (!navMesh.initTiled(params)) {
        navMesh.destroy();
        return 0;
    }
    const query = new NavMeshQuery(navMesh, { maxNodes: maxQueryNodes });
    return take(meshes, { navMesh, query, maxPolysPerTile: maxPolys, maxPathPolys, tileCount: 0 });
}

function destroyMesh(mesh) {
    const m = meshes.get(mesh);
    if (!m) return;
    meshes.delete(mesh);
    m.query.destroy();
    m.navMesh.destroy();
}

// Replaces the tile at (x, z) with `tile` (0: removes only). 1 when `tile` is in
// the mesh now (always for 0), 0 when it could not be added; the tile's handle
// is used up either way.
function swapTile(mesh, x, z, tile) {
    const m = meshes.get(mesh);
    const t = tiles.get(tile);
    tiles.delete(tile);
    if (!m) {
        if (t) t.data.destroy();
        return 0;
    }
    const old = m.navMesh.getTileRefAt(x, z, 0);
    if (old && !statusFailed(m.navMesh.removeTile(old).raw.status ?? 0)) --m.tileCount;
    if (!t) return tile === 0 ? 1 : 0;
    // A tile with more polygons than its id bits can name would alias its
    // neighbours' ids; it stays out instead.
    if (t.polyCount > m.maxPolysPerTile) {
        t.data.destroy();
        return 0;
    }
    const added = m.navMesh.addTile(t.data, Detour.DT_TILE_FREE_DATA, 0);
    if (statusFailed(added.status)) {
        t.data.destroy();
        return 0;
    }
    ++m.tileCount;  // the mesh owns the data now
    return 1;
}

function tileCount(mesh) {
    const m = meshes.get(mesh);
    return m ? m.tileCount : 0;
}

// The nearest polygon's id (0: none) and the point on it, written to out[0..2].
function findNearest(mesh, x, y, z, hx, hy, hz, out) {
    const m = meshes.get(mesh);
    if (!m) return 0;
    const r = m.query.findNearestPoly({ x, y, z }, { halfExtents: { x: hx, y: hy, z: hz } });
    if (!r.success || !r.nearestRef) return 0;
    out[0] = r.nearestPoint.x;
    out[1] = r.nearestPoint.y;
    out[2] = r.nearestPoint.z;
    return r.nearestRef;
}

// The straight path's corners into out (x, y, z each, at most out.length / 3);
// returns their count, 0 for no path. flags[0] = 1 when the path is partial.
function findPath(mesh, startRef, sx, sy, sz, endRef, ex, ey, ez, out, flags) {
    const m = meshes.get(mesh);
    if (!m) return 0;
    startRef >>>= 0;
    endRef >>>= 0;
    if (!m.navMesh.isValidPolyRef(startRef) || !m.navMesh.isValidPolyRef(endRef)) return 0;
    const start = { x: sx, y: sy, z: sz };
    const end = { x: ex, y: ey, z: ez };
    const found = m.query.findPath(startRef, endRef, start, end, { maxPathPolys: m.maxPathPolys });
    let straight = null;
    try {
        // The package sizes the corridor to the polygons found.
        const used = found.success ? found.polys.size : 0;
        if (used === 0) return 0;
        let partial = (found.status & (DT_PARTIAL_RESULT | DT_BUFFER_TOO_SMALL)) !== 0 ||
                      found.polys.get(used - 1) >>> 0 !== endRef;
        const maxPoints = Math.floor(out.length / 3);
        straight = m.query.findStraightPath(start, end, found.polys,
                                            { maxStraightPathPoints: maxPoints });
        const corners = straight.success ? straight.straightPathCount : 0;
        if (corners <= 0) return 0;
        partial = partial || (straight.status & DT_BUFFER_TOO_SMALL) !== 0;
        const points = straight.straightPath.getHeapView();
        out.set(points.subarray(0, corners * 3));
        flags[0] = partial ? 1 : 0;
        return corners;
    } finally {
        found.polys.destroy();
        if (straight) {
            straight.straightPath.destroy();
            straight.straightPathFlags.destroy();
            straight.straightPathRefs.destroy();
        }
    }
}

// A walk over the mesh from a point on polygon `startRef` towards (ex, ey, ez).
// out = [t, nx, ny, nz]; returns 0 when the query failed.
function raycast(mesh, startRef, sx, sy, sz, ex, ey, ez, out) {
    const m = meshes.get(mesh);
    if (!m) return 0;
    const r = m.query.raycast(startRef >>> 0, { x: sx, y: sy, z: sz }, { x: ex, y: ey, z: ez });
    if (!r.success) return 0;
    out[0] = r.t;
    out[1] = r.hitNormal.x;
    out[2] = r.hitNormal.y;
    out[3] = r.hitNormal.z;
    return 1;
}

// Runs every path of the API once on a throwaway mesh, so that the browser has
// compiled the package's code before the game needs it: a first call can cost
// a browser tens of milliseconds, which would land in a frame of play.
function warmUp() {
    const verts = [], tris = [], areas = [];
    const box = (cx, cy, cz, hx, hy, hz, walkable) => {
        const base = verts.length / 3;
        for (let i = 0; i < 8; ++i) {
            verts.push(cx + (i & 1 ? hx : -hx), cy + (i & 2 ? hy : -hy), cz + (i & 4 ? hz : -hz));
        }
        const faces = [[2, 6, 7], [2, 7, 3], [0, 1, 5], [0, 5, 4], [0, 4, 6], [0, 6, 2],
                       [1, 3, 7], [1, 7, 5], [0, 2, 3], [0, 3, 1], [4, 5, 7], [4, 7, 6]];
        faces.forEach((f, k) => {
            tris.push(base + f[0], base + f[1], base + f[2]);
            areas.push(walkable && k < 2 ? 63 : 0);
        });
    };
    box(1, -0.05, 1, 1, 0.05, 1, true);
    box(1, 0.5, 1, 0.2, 0.5, 0.2, false);
    // A 2 m tile of 0.1 m cells, agent 0.2 m: small, but every step runs.
    const config = new Float32Array([0.1, 0.1, 45, 18, 2, 2, 0, 1.3, 4, 16, 6, 20, 5, 30, 30,
                                     0.3, 0.05, -0.5, -0.2, -0.5, 2.5, 1.1, 2.5, 1.8, 0.2, 0.2,
                                     0, 0, 63, 1]);
    const mesh = createMesh(0, 0, 0, 2, 4, 1 << 14, 512, 64);
    const bake = bakeBegin(config, new Float32Array(verts), new Int32Array(tris),
                           new Uint8Array(areas), 2);
    let tile = 0;
    while (bake > 0 && (tile = bakeStep(bake)) === 0) { /* every step */ }
    swapTile(mesh, 0, 0, tile > 0 ? tile : 0);
    const a = new Float32Array(3), b = new Float32Array(3);
    const from = findNearest(mesh, 0.3, 0, 0.3, 0.5, 1, 0.5, a);
    const to = findNearest(mesh, 1.7, 0, 1.7, 0.5, 1, 0.5, b);
    findPath(mesh, from, a[0], a[1], a[2], to, b[0], b[1], b[2], new Float32Array(3 * 65),
             new Int32Array(1));
    raycast(mesh, from, a[0], a[1], a[2], b[0], b[1], b[2], new Float32Array(4));
    swapTile(mesh, 0, 0, 0);
    destroyMesh(mesh);
}

let loading = null;

// Loads the package and publishes the API as globalThis.DeskboundNav; call it,
// and await it, before the game's module starts. `moduleOptions` go to the
// package's wasm loader (node passes { wasmBinary }, as it cannot fetch files).
// Later calls return the first call's promise.
export function load(moduleOptions = {}) {
    loading ??= (async () => {
        await init(() => createRecastModule(moduleOptions));
        context = new RecastBuildContext(false);
        warmUp();
        // A call that throws (the package aborted, say, out of memory) must not
        // take the game down with it: it reports once, and from then on every
        // call answers "nothing", so agents keep the mesh they have.
        let broken = null;
        const guard = (f, failed) => (...args) => {
            if (broken) return failed;
            try {
                return f(...args);
            } catch (e) {
                broken = e;
                console.error(`navigation stopped: ${e}`);
                return failed;
            }
        };
        const api = {
            version: 1,
            configFields: CONFIG_FIELDS.length,
            createMesh: guard(createMesh, 0),
            destroyMesh: guard(destroyMesh, undefined),
            bakeTile: guard(bakeTile, 0),
            bakeBegin: guard(bakeBegin, -1),
            bakeStep: guard(bakeStep, -1),
            bakeCancel: guard(bakeCancel, undefined),
            freeTile: guard(freeTile, undefined),
            swapTile: guard(swapTile, 0),
            tileCount: guard(tileCount, 0),
            findNearest: guard(findNearest, 0),
            findPath: guard(findPath, 0),
            raycast: guard(raycast, 0),
            // For tests: how many handles are alive, so a leak shows.
            liveHandles: () => ({ meshes: meshes.size, tiles: tiles.size, bakes: bakes.size }),
            failure: () => (broken ? String(broken) : null),
        };
        globalThis.DeskboundNav = api;
        return api;
    })();
    return loading;
}
