#pragma once

#include <filesystem>

#include "game/core/EmployeeAIStats.h"
#include "game/core/EmployeeCVGenerationStats.h"
#include "game/core/EmployeeStats.h"
#include "game/core/GameStats.h"
#include "game/core/OfficeStats.h"

namespace game {

// The five tuning records of a run, loaded once at start-up and shared read-only.
struct TuningRecords {
    GameStats Game;
    OfficeStats Office;
    EmployeeStats Employee;
    EmployeeAIStats EmployeeAI;
    EmployeeCVGenerationStats CVGeneration;
};

// Reads game_stats.json, office_stats.json, employee_stats.json,
// employee_ai_stats.json and employee_cv_generation_stats.json from dataDir.
// Each file is the whole truth for its record: every field must be present (a
// default never stands in for a forgotten value), unknown fields are rejected (a
// misspelt name must not go unnoticed), and every value must fit its type and the
// rules the game relies on. Throws TuningError on the first problem found, with
// one line such as
//   data/game_stats.json: DayDurationInSeconds: must be greater than 0 (got 0)
// or, for a file that does not parse, the line and column of the fault.
[[nodiscard]] TuningRecords LoadTuning(const std::filesystem::path& dataDir);

}  // namespace game
