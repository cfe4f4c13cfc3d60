// One tuning file replaced by the input, the other four as shipped; the
// whole set goes through the game's loader. Built once per file
// (DESKBOUND_TUNING_FILE names it).
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "game/core/TuningError.h"
#include "game/core/TuningRecords.h"

namespace {

// What an accepted file promises the game.
void CheckAccepted(const game::TuningRecords& t) {
    // The rule travels as text beside its condition, so a finding names the exact promise that was
    // broken.
    const auto require = [](bool ok, const char* rule) {
        if (!ok) fuzz::Finding("the loader accepted a record that breaks a rule", rule);
    };
    require(t.Game.DayDurationInSeconds > 0, "DayDurationInSeconds > 0");
    require(t.Game.MaxDaysWithNegativeMoney >= 1, "MaxDaysWithNegativeMoney >= 1");
    require(t.Game.OfficeInitialSize >= 2, "OfficeInitialSize >= 2");
    require(!t.Office.officeExpansionPrices.empty(), "officeExpansionPrices not empty");
    require(!t.Office.officeExpansionMoneyTarget.empty(), "officeExpansionMoneyTarget not empty");
    require(!t.Office.officeDailyCost.empty(), "officeDailyCost not empty");
    // Both ends pass, and NaN fails because every comparison with it is false.
    const auto unit = [](float v) { return v >= 0.0f && v <= 1.0f; };
    require(t.Employee.HolidayTime >= 1, "HolidayTime >= 1");
    // Strict, unlike the other min and max pairs here: equal bounds pass for happiness and the
    // times, but not for the pay raise.
    require(t.Employee.MinPayRaise < t.Employee.MaxPayRaise, "MinPayRaise < MaxPayRaise");
    require(unit(t.Employee.minInitialHappiness), "minInitialHappiness in 0..1");
    require(unit(t.Employee.maxInitialHappiness), "maxInitialHappiness in 0..1");
    require(t.Employee.minInitialHappiness <= t.Employee.maxInitialHappiness,
            "minInitialHappiness <= maxInitialHappiness");
    require(unit(t.Employee.payRaiseProbability), "payRaiseProbability in 0..1");
    require(t.EmployeeAI.minRequestTime <= t.EmployeeAI.maxRequestTime,
            "minRequestTime <= maxRequestTime");
    require(t.EmployeeAI.minProcrastinateTime <= t.EmployeeAI.maxProcrastinateTime,
            "minProcrastinateTime <= maxProcrastinateTime");
    require(t.CVGeneration.MinDaysForNextCV <= t.CVGeneration.MaxDaysForNextCV,
            "MinDaysForNextCV <= MaxDaysForNextCV");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ScratchDataDir& dir = fuzz::Scratch();
    // The input has to be in place before the load, since LoadTuning is given only the directory.
    // The path is kept because the error check below needs it.
    const std::string file = dir.Put(DESKBOUND_TUNING_FILE, data, size).string();
    try {
        CheckAccepted(game::LoadTuning(dir.path()));
    } catch (const game::TuningError& e) {
        // Refusing an input this way is an expected outcome, so only the message is checked,
        // against the replaced file's path followed by a colon and a space.
        fuzz::CheckErrorLine(e.what(), file + ": ");
    } catch (const std::exception& e) {
        fuzz::ToleratedFinding("foreign-exception",
                               "the loader threw something other than its error", e.what());
    }
    // Accepted and refused inputs both end here; libFuzzer takes 0 as leave to keep the input in
    // its corpus.
    return 0;
}
