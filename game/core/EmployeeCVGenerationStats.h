#pragma once

namespace game {

// When candidates arrive. All three count days on which at least one desk is free.
// A fresh record holds zeros: every value comes from
// data/employee_cv_generation_stats.json.
struct EmployeeCVGenerationStats {
    // Counted days before the first CV of a game; 1 or less means the first one.
    int DaysBeforeFirstCV = 0;
    // Counted days from an answer to the next CV, drawn in [Min, Max]; Min not above Max.
    int MinDaysForNextCV = 0;
    int MaxDaysForNextCV = 0;
};

}  // namespace game
