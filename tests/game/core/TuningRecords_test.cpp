/*
 * Checks the tuning loader by writing sets of JSON files to a temporary directory and loading
 * them. ValidFiles gives a complete good set, a test spoils one file or moves values onto their
 * limits, TuningDir puts the result on disk, and LoadError turns the loader's exception into text
 * to compare. Two parameterised suites cover bad values and bad syntax, and the single tests cover
 * a missing file, accepted limits, where values land and the shipped data. Message wording is
 * pinned here, so it must change together with the loader's.
 */
#include "game/core/TuningRecords.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include "game/core/TuningError.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using testing::HasSubstr;

// A complete, valid set of tuning files, independent of the shipped values.
std::map<std::string, Json> ValidFiles() {
    // The JSON library makes a braced list an object when each entry is a pair starting with a
    // string, and an array otherwise, so {0, 0, 10} stays a list. Each call builds a new map that
    // the test may change.
    return {
        {"game_stats.json",
         {{"DayDurationInSeconds", 20},
          {"InitialMoney", 50},
          {"MaxDaysWithNegativeMoney", 3},
          {"OfficeInitialSize", 2}}},
        {"office_stats.json",
         {{"officeExpansionPrices", {0, 0, 0, 100}},
          {"officeExpansionMoneyTarget", {0, 0, 0, 200}},
          {"officeDailyCost", {0, 0, 10}}}},
        {"employee_stats.json",
         {{"MoneyGenerated", 5},
          {"MoneyLostRage", 5},
          {"MoneyLostFly", 10},
          {"HolidayTime", 15},
          {"MinPayRaise", 10},
          {"MaxPayRaise", 20},
          {"minInitialHappiness", 0.7},
          {"maxInitialHappiness", 1.0},
          {"moneyFactor", 1.0},
          {"payRaiseProbability", 0.75}}},
        {"employee_ai_stats.json",
         {{"minRequestTime", 3},
          {"maxRequestTime", 10},
          {"minProcrastinateTime", 3},
          {"maxProcrastinateTime", 10},
          {"requestAcceptedHappiness", 0.3},
          {"requestDeniedHappiness", 0.4}}},
        {"employee_cv_generation_stats.json",
         {{"DaysBeforeFirstCV", 1}, {"MinDaysForNextCV", 1}, {"MaxDaysForNextCV", 3}}},
    };
}

// Gives the running test its own directory and deletes it afterwards. Make one per test: a second
// would get the same path, and its constructor would wipe the first one's files.
class TuningDir {
public:
    TuningDir() {
        // This is null outside a running test, so a TuningDir cannot be built during static setup
        // or while parameter lists are made.
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "_" + test->name();
        // Parameterised names contain slashes, which would become nested directories:
        // Files/TuningRejects turns into Files_TuningRejects.
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        // The process id keeps test processes running side by side apart, and the test name
        // separates tests within one process.
        dir_ = fs::temp_directory_path() /
               ("deskbound_tuning_" + std::to_string(::getpid()) + "_" + name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    ~TuningDir() { fs::remove_all(dir_); }

    void Write(const std::map<std::string, Json>& files) const {
        for (const auto& [file, json] : files) WriteText(file, json.dump(4));
    }
    void WriteText(const std::string& file, const std::string& text) const {
        // The temporary stream closes at the end of this statement, so the text is written out
        // before anything loads it. An existing file is emptied first, which lets a test replace
        // one file of a set.
        std::ofstream(dir_ / file, std::ios::binary) << text;
    }
    [[nodiscard]] const fs::path& Path() const { return dir_; }

private:
    fs::path dir_;
};

// The message of the TuningError thrown by loading dir, or "" when it loads.
std::string LoadError(const fs::path& dir) {
    // Only TuningError becomes text. Another exception type leaves this function and fails the
    // test, so a raw JSON library error escaping the loader is noticed.
    try {
        (void)LoadTuning(dir);
    } catch (const TuningError& e) {
        return e.what();
    }
    return "";
}

// One edit to an otherwise valid set. name ends up in the test's name, so it must be unique in the
// list and hold only letters, digits and underscores.
struct Mutation {
    const char* name;
    const char* file;
    std::function<void(Json&)> change;
    // What the one-line error says after "<file>: ".
    const char* message;
};

class TuningRejects : public testing::TestWithParam<Mutation> {};

TEST_P(TuningRejects, WithOneLineNamingFileFieldAndRule) {
    const Mutation& m = GetParam();
    auto files = ValidFiles();
    // at() throws for a file name that is not in the set, where operator[] would add a new entry
    // and leave the real file unbroken.
    m.change(files.at(m.file));
    const TuningDir dir;
    dir.Write(files);
    const std::string error = LoadError(dir.Path());
    const std::string prefix = (dir.Path() / m.file).string() + ": ";
    // rfind with start 0 can match only at the very beginning, so this is a starts-with test.
    EXPECT_EQ(error.rfind(prefix, 0), 0u) << error;
    EXPECT_THAT(error, HasSubstr(prefix + m.message));
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

Mutation Set(const char* name, const char* file, const char* field, Json value,
             const char* message) {
    // Captured by value because the change runs after this call has returned. field is copied as a
    // pointer only, so it must point to lasting text such as a literal.
    return {name, file, [field, value](Json& j) { j[field] = value; }, message};
}

// A limit is tested with a value outside it: 0 for a day length that must exceed 0, or 1e39 where
// the largest float is about 3.4e38. Crossed bounds are reported under the lower field even if the
// upper one was changed: maxProcrastinateTime 2.5 against the valid minimum of 3 gives an error on
// minProcrastinateTime. Pay raise bounds must differ, so 20 and 20 fail, while the other pairs
// fail only when crossed. A bool is refused for int and float fields alike.
INSTANTIATE_TEST_SUITE_P(
    Files, TuningRejects,
    testing::Values(
        Set("DayZero", "game_stats.json", "DayDurationInSeconds", 0,
            "DayDurationInSeconds: must be greater than 0 (got 0)"),
        Set("DayNegative", "game_stats.json", "DayDurationInSeconds", -5,
            "DayDurationInSeconds: must be greater than 0 (got -5)"),
        Set("OfficeTooSmall", "game_stats.json", "OfficeInitialSize", 1,
            "OfficeInitialSize: must be at least 2 (got 1)"),
        Set("NoNegativeDaysAllowed", "game_stats.json", "MaxDaysWithNegativeMoney", 0,
            "MaxDaysWithNegativeMoney: must be at least 1 (got 0)"),
        Set("IntAsString", "game_stats.json", "DayDurationInSeconds", "20",
            "DayDurationInSeconds: must be a whole number (got \"20\")"),
        Set("IntAsFraction", "game_stats.json", "InitialMoney", 20.5,
            "InitialMoney: must be a whole number (got 20.5)"),
        Set("IntAsBool", "game_stats.json", "InitialMoney", true,
            "InitialMoney: must be a whole number (got true)"),
        Set("IntTooLarge", "game_stats.json", "InitialMoney", 3000000000LL,
            "InitialMoney: must be within -2147483648..2147483647 (got 3000000000)"),
        Set("IntTooSmall", "game_stats.json", "InitialMoney", -2147483649LL,
            "InitialMoney: must be within -2147483648..2147483647 (got -2147483649)"),
        Mutation{"MisspeltField", "game_stats.json",
                 [](Json& j) {
                     // This leaves two faults, the real field missing and a strange one present.
                     // The expected message requires the unknown name to be reported first, which
                     // points at the typo.
                     j.erase("DayDurationInSeconds");
                     j["DayDuratonInSeconds"] = 20;
                 },
                 "DayDuratonInSeconds: unknown field"},
        Mutation{"MissingField", "game_stats.json", [](Json& j) { j.erase("InitialMoney"); },
                 "InitialMoney: missing"},
        Mutation{"NotAnObject", "game_stats.json", [](Json& j) { j = Json::array({20}); },
                 "must hold one JSON object"},
        Set("EmptyDailyCost", "office_stats.json", "officeDailyCost", Json::array(),
            "officeDailyCost: must hold at least one entry"),
        Set("EmptyPrices", "office_stats.json", "officeExpansionPrices", Json::array(),
            "officeExpansionPrices: must hold at least one entry"),
        Set("EmptyTargets", "office_stats.json", "officeExpansionMoneyTarget", Json::array(),
            "officeExpansionMoneyTarget: must hold at least one entry"),
        Set("ListEntryNotInt", "office_stats.json", "officeExpansionPrices", {0, "x"},
            "officeExpansionPrices[1]: must be a whole number (got \"x\")"),
        Set("ListNotAList", "office_stats.json", "officeExpansionMoneyTarget", 5,
            "officeExpansionMoneyTarget: must be a list of whole numbers (got 5)"),
        Set("PayRaiseBoundsEqual", "employee_stats.json", "MinPayRaise", 20,
            "MinPayRaise: must be below MaxPayRaise (got 20 and 20)"),
        Set("HolidayZero", "employee_stats.json", "HolidayTime", 0,
            "HolidayTime: must be at least 1 (got 0)"),
        Set("HappinessBelowZero", "employee_stats.json", "minInitialHappiness", -0.1,
            "minInitialHappiness: must be within 0..1 (got -0.1)"),
        Set("HappinessAboveOne", "employee_stats.json", "maxInitialHappiness", 1.5,
            "maxInitialHappiness: must be within 0..1 (got 1.5)"),
        Set("HappinessBoundsCrossed", "employee_stats.json", "maxInitialHappiness", 0.5,
            "minInitialHappiness: must not be above maxInitialHappiness (got 0.7 and 0.5)"),
        Mutation{"HappinessBoundsReversed", "employee_stats.json",
                 [](Json& j) {
                     // Both values lie within 0..1, so only the rule that compares them can reject
                     // the file.
                     j["minInitialHappiness"] = 0.9;
                     j["maxInitialHappiness"] = 0.8;
                 },
                 "minInitialHappiness: must not be above maxInitialHappiness (got 0.9 and 0.8)"},
        Set("ProbabilityAboveOne", "employee_stats.json", "payRaiseProbability", 1.01,
            "payRaiseProbability: must be within 0..1 (got 1.01)"),
        Set("ProbabilityNegative", "employee_stats.json", "payRaiseProbability", -0.5,
            "payRaiseProbability: must be within 0..1 (got -0.5)"),
        Set("FloatAsBool", "employee_stats.json", "moneyFactor", true,
            "moneyFactor: must be a number (got true)"),
        Set("FloatOutOfRange", "employee_stats.json", "moneyFactor", 1e39,
            "moneyFactor: must be within the range of a float"),
        Set("RequestTimesReversed", "employee_ai_stats.json", "minRequestTime", 11,
            "minRequestTime: must not be above maxRequestTime (got 11 and 10)"),
        Set("ProcrastinateTimesReversed", "employee_ai_stats.json", "maxProcrastinateTime", 2.5,
            "minProcrastinateTime: must not be above maxProcrastinateTime (got 3 and 2.5)"),
        Mutation{"AIFieldMisspelt", "employee_ai_stats.json",
                 [](Json& j) { j["requestDenyHappiness"] = 0.4; },
                 "requestDenyHappiness: unknown field"},
        Set("CVDaysReversed", "employee_cv_generation_stats.json", "MinDaysForNextCV", 4,
            "MinDaysForNextCV: must not be above MaxDaysForNextCV (got 4 and 3)"),
        Mutation{"CVFieldMissing", "employee_cv_generation_stats.json",
                 [](Json& j) { j.erase("DaysBeforeFirstCV"); }, "DaysBeforeFirstCV: missing"}),
    [](const testing::TestParamInfo<Mutation>& info) { return info.param.name; });

struct RawFile {
    const char* name;
    const char* file;
    const char* text;
    const char* message;
};

class TuningRejectsText : public testing::TestWithParam<RawFile> {};

TEST_P(TuningRejectsText, NamingFileAndPosition) {
    const RawFile& raw = GetParam();
    const TuningDir dir;
    // The whole valid set is written first and one file then overwritten, leaving the bad text as
    // the only reason to fail.
    dir.Write(ValidFiles());
    dir.WriteText(raw.file, raw.text);
    const std::string error = LoadError(dir.Path());
    EXPECT_THAT(error, HasSubstr((dir.Path() / raw.file).string() + ": " + raw.message));
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Syntax, TuningRejectsText,
    testing::Values(RawFile{"TrailingComma", "game_stats.json",
                            "{\n    \"DayDurationInSeconds\": 20,\n}\n",
                            "invalid JSON at line 3, column 1"},
                    RawFile{"Empty", "office_stats.json", "", "invalid JSON at line 1, column 1"},
                    RawFile{"Unterminated", "employee_stats.json", "{\n  \"MoneyGenerated\": 5\n",
                            "invalid JSON at line 3, column 1"},
                    RawFile{"Comment", "employee_ai_stats.json", "{\n  // tuned\n}",
                            "invalid JSON at line 2, column 3"}),
    [](const testing::TestParamInfo<RawFile>& info) { return info.param.name; });

TEST(TuningLoad, MissingFileIsNamed) {
    const TuningDir dir;
    dir.Write(ValidFiles());
    fs::remove(dir.Path() / "employee_cv_generation_stats.json");
    EXPECT_EQ(LoadError(dir.Path()),
              (dir.Path() / "employee_cv_generation_stats.json").string() + ": file not found");
}

// The counterpart of the rejected rows, with values exactly on their limits. A rule made one step
// too strict, such as refusing equal bounds, makes the load throw and fails this test.
TEST(TuningLoad, BoundaryValuesAreAccepted) {
    auto files = ValidFiles();
    // This replaces the whole object, so each field has to be listed: one left out would be
    // rejected as missing.
    files["game_stats.json"] = {{"DayDurationInSeconds", 1},
                                {"InitialMoney", -2147483648LL},
                                {"MaxDaysWithNegativeMoney", 1},
                                {"OfficeInitialSize", 2}};
    files["office_stats.json"] = {{"officeExpansionPrices", {2147483647}},
                                  {"officeExpansionMoneyTarget", {-2147483648LL}},
                                  {"officeDailyCost", {0}}};
    auto& employee = files["employee_stats.json"];
    // One below the untouched MaxPayRaise of 20, the closest the two may come.
    employee["MinPayRaise"] = 19;
    employee["HolidayTime"] = 1;
    // Equal happiness bounds are allowed, and a whole number is accepted for a float field.
    employee["minInitialHappiness"] = 0;
    employee["maxInitialHappiness"] = 0;
    employee["payRaiseProbability"] = 1;
    auto& ai = files["employee_ai_stats.json"];
    // Both minimums now equal their maximums of 10, which is allowed; 11 is the rejected case.
    ai["minRequestTime"] = 10;
    ai["minProcrastinateTime"] = 10;
    files["employee_cv_generation_stats.json"]["MinDaysForNextCV"] = 3;
    const TuningDir dir;
    dir.Write(files);

    const TuningRecords t = LoadTuning(dir.Path());
    // Written as a subtraction because 2147483648 does not fit an int, so negating it would give a
    // wider type.
    EXPECT_EQ(t.Game.InitialMoney, -2147483647 - 1);
    EXPECT_EQ(t.Office.officeExpansionPrices, std::vector<int>{2147483647});
    EXPECT_EQ(t.Employee.MinPayRaise, 19);
    EXPECT_EQ(t.Employee.maxInitialHappiness, 0.0f);
    EXPECT_EQ(t.Employee.payRaiseProbability, 1.0f);
    EXPECT_EQ(t.EmployeeAI.minRequestTime, 10.0f);
    EXPECT_EQ(t.CVGeneration.MinDaysForNextCV, 3);
}

TEST(TuningLoad, ReadsEveryFieldFromItsFile) {
    auto files = ValidFiles();
    // Values differ within each of the two records replaced here, so fields read into each other's
    // place would show. The fractions are exact in binary, which lets the checks below use plain
    // equality on floats.
    files["employee_stats.json"] = {{"MoneyGenerated", 1},
                                    {"MoneyLostRage", 2},
                                    {"MoneyLostFly", 3},
                                    {"HolidayTime", 4},
                                    {"MinPayRaise", 5},
                                    {"MaxPayRaise", 6},
                                    {"minInitialHappiness", 0.25},
                                    {"maxInitialHappiness", 0.5},
                                    {"moneyFactor", 40},
                                    {"payRaiseProbability", 0.125}};
    files["employee_ai_stats.json"] = {{"minRequestTime", 1.5},
                                       {"maxRequestTime", 2.5},
                                       {"minProcrastinateTime", 3.5},
                                       {"maxProcrastinateTime", 4.5},
                                       {"requestAcceptedHappiness", -0.25},
                                       {"requestDeniedHappiness", 0.75}};
    const TuningDir dir;
    dir.Write(files);

    const TuningRecords t = LoadTuning(dir.Path());
    EXPECT_EQ(t.Game.DayDurationInSeconds, 20);
    EXPECT_EQ(t.Game.InitialMoney, 50);
    EXPECT_EQ(t.Game.MaxDaysWithNegativeMoney, 3);
    EXPECT_EQ(t.Game.OfficeInitialSize, 2);
    EXPECT_EQ(t.Office.officeExpansionPrices, (std::vector<int>{0, 0, 0, 100}));
    EXPECT_EQ(t.Office.officeExpansionMoneyTarget, (std::vector<int>{0, 0, 0, 200}));
    EXPECT_EQ(t.Office.officeDailyCost, (std::vector<int>{0, 0, 10}));
    const EmployeeStats& e = t.Employee;
    EXPECT_EQ((std::vector<int>{e.MoneyGenerated, e.MoneyLostRage, e.MoneyLostFly, e.HolidayTime,
                                e.MinPayRaise, e.MaxPayRaise}),
              (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // The file holds moneyFactor as the whole number 40, which must arrive as 40.0f.
    EXPECT_EQ((std::vector<float>{e.minInitialHappiness, e.maxInitialHappiness, e.moneyFactor,
                                  e.payRaiseProbability}),
              (std::vector<float>{0.25f, 0.5f, 40.0f, 0.125f}));
    const EmployeeAIStats& a = t.EmployeeAI;
    EXPECT_EQ((std::vector<float>{a.minRequestTime, a.maxRequestTime, a.minProcrastinateTime,
                                  a.maxProcrastinateTime, a.requestAcceptedHappiness,
                                  a.requestDeniedHappiness}),
              (std::vector<float>{1.5f, 2.5f, 3.5f, 4.5f, -0.25f, 0.75f}));
    EXPECT_EQ(t.CVGeneration.DaysBeforeFirstCV, 1);
    EXPECT_EQ(t.CVGeneration.MinDaysForNextCV, 1);
    EXPECT_EQ(t.CVGeneration.MaxDaysForNextCV, 3);
}

// The shipped employee records keep the game's defaults, except the two values
// the balance needs (a hire must cost something, a holiday must not empty the
// office for most of a game; see docs/balance.md). Any other drift fails here.
TEST(TuningLoad, ShippedDataLoadsWithTheDefaultEmployeeTuning) {
    const TuningRecords t = LoadTuning(DESKBOUND_TEST_DATA_DIR);
    // Starts from the defaults built into the struct and overrides the two exceptions, so changing
    // a default in code without the data file, or the reverse, fails here.
    EmployeeStats defaults;
    defaults.HolidayTime = 2;
    defaults.moneyFactor = 30.0f;
    EXPECT_EQ(t.Employee.MoneyGenerated, defaults.MoneyGenerated);
    EXPECT_EQ(t.Employee.MoneyLostRage, defaults.MoneyLostRage);
    EXPECT_EQ(t.Employee.MoneyLostFly, defaults.MoneyLostFly);
    EXPECT_EQ(t.Employee.HolidayTime, defaults.HolidayTime);
    EXPECT_EQ(t.Employee.MinPayRaise, defaults.MinPayRaise);
    EXPECT_EQ(t.Employee.MaxPayRaise, defaults.MaxPayRaise);
    EXPECT_EQ(t.Employee.minInitialHappiness, defaults.minInitialHappiness);
    EXPECT_EQ(t.Employee.maxInitialHappiness, defaults.maxInitialHappiness);
    EXPECT_EQ(t.Employee.moneyFactor, defaults.moneyFactor);
    EXPECT_EQ(t.Employee.payRaiseProbability, defaults.payRaiseProbability);
    // These have no exceptions. Equality is exact, so the file's decimals must convert to the very
    // same floats as the defaults.
    const EmployeeAIStats ai;
    EXPECT_EQ(t.EmployeeAI.minRequestTime, ai.minRequestTime);
    EXPECT_EQ(t.EmployeeAI.maxRequestTime, ai.maxRequestTime);
    EXPECT_EQ(t.EmployeeAI.minProcrastinateTime, ai.minProcrastinateTime);
    EXPECT_EQ(t.EmployeeAI.maxProcrastinateTime, ai.maxProcrastinateTime);
    EXPECT_EQ(t.EmployeeAI.requestAcceptedHappiness, ai.requestAcceptedHappiness);
    EXPECT_EQ(t.EmployeeAI.requestDeniedHappiness, ai.requestDeniedHappiness);
}

}  // namespace
}  // namespace game
