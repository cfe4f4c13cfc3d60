/*
 * Fills the game's five tuning records from JSON files in one data directory. LoadTuning calls one
 * loader per record; each opens its file with the list of field names it expects, copies the
 * values into a fresh record, then checks the rules that tie values to a range or to each other. A
 * problem surfaces as an exception, so a record is returned only after its checks have passed. No
 * state is kept between loaders, and their order matters only for which problem is reported first.
 */
#include "game/core/TuningRecords.h"

#include "game/core/JsonRecordFile.h"

namespace game {
namespace {

using TuningFile = JsonRecordFile;

GameStats LoadGameStats(const std::filesystem::path& path) {
    // Unknown fields are rejected against this list, so a new field must be added here as well as
    // read below.
    const TuningFile file(path, {"DayDurationInSeconds", "InitialMoney", "MaxDaysWithNegativeMoney",
                                 "OfficeInitialSize"});
    GameStats s;
    s.DayDurationInSeconds = file.Int("DayDurationInSeconds");
    s.InitialMoney = file.Int("InitialMoney");
    s.MaxDaysWithNegativeMoney = file.Int("MaxDaysWithNegativeMoney");
    s.OfficeInitialSize = file.Int("OfficeInitialSize");
    // The day clock waits this many seconds between days, so 0 would let days pass with no time
    // between them.
    file.RequireGreaterThan("DayDurationInSeconds", s.DayDurationInSeconds, 0);
    // 0 would also divide the HUD's negative-days bar by zero.
    file.RequireAtLeast("MaxDaysWithNegativeMoney", s.MaxDaysWithNegativeMoney, 1);
    // Below 2 the office has no desk and no CV ever comes.
    file.RequireAtLeast("OfficeInitialSize", s.OfficeInitialSize, 2);
    file.RequireAtMost("OfficeInitialSize", s.OfficeInitialSize, GameStats::kMaxOfficeInitialSize,
                       "the largest office supported");
    return s;
}

// The three lists are read independently and their lengths are not compared. They may differ,
// because a size past the end of a list uses its last entry: with three entries, size 5 takes the
// one at index 2.
OfficeStats LoadOfficeStats(const std::filesystem::path& path) {
    const TuningFile file(
        path, {"officeExpansionPrices", "officeExpansionMoneyTarget", "officeDailyCost"});
    OfficeStats s;
    s.officeExpansionPrices = file.IntList("officeExpansionPrices");
    s.officeExpansionMoneyTarget = file.IntList("officeExpansionMoneyTarget");
    s.officeDailyCost = file.IntList("officeDailyCost");
    return s;
}

EmployeeStats LoadEmployeeStats(const std::filesystem::path& path) {
    const TuningFile file(path, {"MoneyGenerated", "MoneyLostRage", "MoneyLostFly", "HolidayTime",
                                 "MinPayRaise", "MaxPayRaise", "minInitialHappiness",
                                 "maxInitialHappiness", "moneyFactor", "payRaiseProbability"});
    EmployeeStats s;
    s.MoneyGenerated = file.Int("MoneyGenerated");
    s.MoneyLostRage = file.Int("MoneyLostRage");
    s.MoneyLostFly = file.Int("MoneyLostFly");
    s.HolidayTime = file.Int("HolidayTime");
    s.MinPayRaise = file.Int("MinPayRaise");
    s.MaxPayRaise = file.Int("MaxPayRaise");
    s.minInitialHappiness = file.Float("minInitialHappiness");
    s.maxInitialHappiness = file.Float("maxInitialHappiness");
    s.moneyFactor = file.Float("moneyFactor");
    s.payRaiseProbability = file.Float("payRaiseProbability");
    // With 0 days a holiday never stops the employee and ends at the next day.
    file.RequireAtLeast("HolidayTime", s.HolidayTime, 1);
    // The pay raise bounds must differ, while the happiness bounds below may be equal, which gives
    // every hire the same start.
    file.RequireBelow("MinPayRaise", s.MinPayRaise, "MaxPayRaise", s.MaxPayRaise);
    file.RequireUnitRange("minInitialHappiness", s.minInitialHappiness);
    file.RequireUnitRange("maxInitialHappiness", s.maxInitialHappiness);
    file.RequireNotAbove("minInitialHappiness", s.minInitialHappiness, "maxInitialHappiness",
                         s.maxInitialHappiness);
    // This is compared with a draw from 0 to 1 by a strict less-than, so 0 means that no request
    // is a pay raise.
    file.RequireUnitRange("payRaiseProbability", s.payRaiseProbability);
    return s;
}

EmployeeAIStats LoadEmployeeAIStats(const std::filesystem::path& path) {
    const TuningFile file(
        path, {"minRequestTime", "maxRequestTime", "minProcrastinateTime", "maxProcrastinateTime",
               "requestAcceptedHappiness", "requestDeniedHappiness"});
    EmployeeAIStats s;
    s.minRequestTime = file.Float("minRequestTime");
    s.maxRequestTime = file.Float("maxRequestTime");
    s.minProcrastinateTime = file.Float("minProcrastinateTime");
    s.maxProcrastinateTime = file.Float("maxProcrastinateTime");
    s.requestAcceptedHappiness = file.Float("requestAcceptedHappiness");
    s.requestDeniedHappiness = file.Float("requestDeniedHappiness");
    // Only the order of each pair is checked here, and equal bounds pass. The two happiness values
    // have no range rule in this function.
    file.RequireNotAbove("minRequestTime", s.minRequestTime, "maxRequestTime", s.maxRequestTime);
    file.RequireNotAbove("minProcrastinateTime", s.minProcrastinateTime, "maxProcrastinateTime",
                         s.maxProcrastinateTime);
    return s;
}

EmployeeCVGenerationStats LoadCVGenerationStats(const std::filesystem::path& path) {
    const TuningFile file(path, {"DaysBeforeFirstCV", "MinDaysForNextCV", "MaxDaysForNextCV"});
    EmployeeCVGenerationStats s;
    s.DaysBeforeFirstCV = file.Int("DaysBeforeFirstCV");
    s.MinDaysForNextCV = file.Int("MinDaysForNextCV");
    s.MaxDaysForNextCV = file.Int("MaxDaysForNextCV");
    // Equal bounds pass, so 3 and 3 describes a fixed gap of three days.
    file.RequireNotAbove("MinDaysForNextCV", s.MinDaysForNextCV, "MaxDaysForNextCV",
                         s.MaxDaysForNextCV);
    return s;
}

}  // namespace

// The records are built in a local, so when a loader throws, the caller gets no half-filled set.
TuningRecords LoadTuning(const std::filesystem::path& dataDir) {
    TuningRecords records;
    records.Game = LoadGameStats(dataDir / "game_stats.json");
    records.Office = LoadOfficeStats(dataDir / "office_stats.json");
    records.Employee = LoadEmployeeStats(dataDir / "employee_stats.json");
    records.EmployeeAI = LoadEmployeeAIStats(dataDir / "employee_ai_stats.json");
    records.CVGeneration = LoadCVGenerationStats(dataDir / "employee_cv_generation_stats.json");
    return records;
}

}  // namespace game
