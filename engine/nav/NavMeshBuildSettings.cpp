/*
 * Turns the metre settings into whole voxel counts and checks the settings against their limits.
 * Radius and height round up and climb rounds down, so voxel rounding errs towards more clearance
 * and lower steps. Validate() reports the first broken rule only.
 */
#include "engine/nav/NavMeshBuildSettings.h"

#include <fmt/format.h>
#include <cmath>

namespace engine {

int NavMeshBuildSettings::TileCells() const {
    // Rounds to the nearest count, as the float quotient can land just beside a whole number.
    // Needs cellSize > 0.
    return static_cast<int>(std::lround(tileSize / cellSize));
}

int NavMeshBuildSettings::WalkableRadiusCells() const {
    // A hair below a whole cell counts as that cell: 0.2 / 0.05 must give 4, not 5.
    return static_cast<int>(std::ceil(agentRadius / cellSize - 1e-4f));
}

int NavMeshBuildSettings::WalkableHeightCells() const {
    return static_cast<int>(std::ceil(agentHeight / cellHeight - 1e-4f));
}

int NavMeshBuildSettings::WalkableClimbCells() const {
    // The tolerance is added here because this rounds down: 0.2 / 0.05 must give 4 even if it
    // comes out as 3.99999, while 0.22 / 0.05 = 4.4 also gives 4.
    return static_cast<int>(std::floor(agentMaxClimb / cellHeight + 1e-4f));
}

std::string NavMeshBuildSettings::Validate() const {
    auto fail = [](const char* field, const char* rule) {
        return fmt::format("NavMeshBuildSettings.{}: {}", field, rule);
    };
    auto finite = [](float v) { return std::isfinite(v); };
    // The cell sizes come first because later limits scale with them and TileCells() divides by
    // cellSize. The negated form makes NaN fail too, as it does in the checks below.
    if (!(finite(cellSize) && cellSize > 0.0f)) return fail("cellSize", "must be > 0");
    if (!(finite(cellHeight) && cellHeight > 0.0f)) return fail("cellHeight", "must be > 0");
    if (!(finite(agentRadius) && agentRadius >= 2.0f * cellSize - 1e-6f))
        return fail("agentRadius", "must be at least two cells (2 * cellSize)");
    if (!(finite(agentHeight) && agentHeight >= 3.0f * cellHeight - 1e-6f))
        return fail("agentHeight", "must be at least three cells (3 * cellHeight)");
    if (!(finite(agentMaxClimb) && agentMaxClimb >= 0.0f))
        return fail("agentMaxClimb", "must be >= 0");
    // Bounded on both sides, so infinity fails without a separate finite test.
    if (!(agentMaxSlope >= 0.0f && agentMaxSlope <= 90.0f))
        return fail("agentMaxSlope", "must be within 0..90 degrees");
    // The finite test must precede TileCells(), which cannot round an infinity. The count is then
    // turned back into metres: 4.02 with cells of 0.05 rounds to 80 cells, or 4.0, and the gap of
    // 0.02 is far over the tolerance of 0.00005.
    if (!finite(tileSize) ||
        std::fabs(static_cast<float>(TileCells()) * cellSize - tileSize) > 1e-3f * cellSize)
        return fail("tileSize", "must be a whole number of cells");
    if (TileCells() < 16) return fail("tileSize", "must be at least 16 cells");
    if (!(finite(origin.x) && finite(origin.y) && finite(origin.z)))
        return fail("origin", "must be finite");
    if (maxTiles < 1 || maxTiles > 4096) return fail("maxTiles", "must be within 1..4096");
    if (!(minRegionArea >= 0.0f)) return fail("minRegionArea", "must be >= 0");
    if (!(mergeRegionArea >= 0.0f)) return fail("mergeRegionArea", "must be >= 0");
    if (!(maxEdgeLength >= 0.0f)) return fail("maxEdgeLength", "must be >= 0");
    if (!(maxSimplificationError >= 0.0f)) return fail("maxSimplificationError", "must be >= 0");
    if (maxVertsPerPoly < 3 || maxVertsPerPoly > 6)
        return fail("maxVertsPerPoly", "must be within 3..6");
    if (!(detailSampleDistance >= 0.9f * cellSize) || !finite(detailSampleDistance))
        return fail("detailSampleDistance", "must be at least 0.9 * cellSize");
    if (!(detailSampleMaxError >= 0.0f)) return fail("detailSampleMaxError", "must be >= 0");
    auto positive = [&](glm::vec3 v) { return v.x > 0.0f && v.y > 0.0f && v.z > 0.0f; };
    if (!positive(searchHalfExtents)) return fail("searchHalfExtents", "must be > 0 on every axis");
    if (!positive(fallbackHalfExtents))
        return fail("fallbackHalfExtents", "must be > 0 on every axis");
    if (maxPathPolys < 16) return fail("maxPathPolys", "must be >= 16");
    if (maxQueryNodes < 16 || maxQueryNodes > 65535)
        return fail("maxQueryNodes", "must be within 16..65535");
    return {};
}

}  // namespace engine
