// Inputs the fuzz targets found that a loader once mishandled. Each is a case
// the loader must turn into its one-line error.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "game/core/TuningError.h"
#include "game/core/TuningRecords.h"
#include "game/employees/StateGraph.h"
#include "game/play/Script.h"
#include "game/ui/GameSettings.h"
#include "tests/engine/core/TempDir.h"

namespace game {
namespace {

using engine::testing_support::TempDir;

// The shipped data with one file replaced.
class DataWithOneFile {
public:
    DataWithOneFile(const std::string& name, const std::string& contents) {
        for (const auto& entry : std::filesystem::directory_iterator(DESKBOUND_TEST_DATA_DIR)) {
            std::filesystem::copy_file(entry.path(), tmp_.path() / entry.path().filename());
        }
        file_ = tmp_.path() / name;
        std::ofstream(file_, std::ios::binary | std::ios::trunc) << contents;
    }
    [[nodiscard]] const std::filesystem::path& dir() const { return tmp_.path(); }
    [[nodiscard]] std::string file() const { return file_.string(); }

private:
    TempDir tmp_;
    std::filesystem::path file_;
};

// Runs load and expects a TuningError: one line, naming the file and `part`.
template <class Load>
void ExpectOneLineError(const DataWithOneFile& data, Load load, const std::string& part) {
    try {
        load(data.dir());
        ADD_FAILURE() << "accepted";
    } catch (const TuningError& e) {
        const std::string what = e.what();
        EXPECT_EQ(what.rfind(data.file() + ": ", 0), 0u) << what;
        EXPECT_NE(what.find(part), std::string::npos) << what;
        EXPECT_EQ(what.find_first_of("\r\n"), std::string::npos) << what;
    } catch (const std::exception& e) {
        ADD_FAILURE() << "threw something other than TuningError: " << e.what();
    }
}

const auto kLoadTuning = [](const std::filesystem::path& dir) { (void)LoadTuning(dir); };
const auto kLoadSettings = [](const std::filesystem::path& dir) { (void)LoadGameSettings(dir); };
const auto kLoadGraph = [](const std::filesystem::path& dir) {
    (void)StateGraph::Load(dir / "employee_state_graph.json");
};

// nlohmann reports a number beyond a double as out_of_range (406), not as a
// parse_error, and the loaders let it escape without the file's name.
TEST(FuzzRegressions, NumberBeyondADoubleIsATuningError) {
    ExpectOneLineError(DataWithOneFile("game_stats.json",
                                       R"({"DayDurationInSeconds": 20, "InitialMoney": 1e400,
                                           "MaxDaysWithNegativeMoney": 3, "OfficeInitialSize": 2})"),
                       kLoadTuning, "1e400");
}

TEST(FuzzRegressions, NumberBeyondADoubleIsASettingsError) {
    std::ifstream in(std::filesystem::path(DESKBOUND_TEST_DATA_DIR) / "settings.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string field = "\"advertLoadDelaySeconds\": ";
    const std::size_t at = text.find(field);
    ASSERT_NE(at, std::string::npos);
    text.insert(at + field.size(), "1e400, \"x\": ");  // the number comes first
    ExpectOneLineError(DataWithOneFile("settings.json", text), kLoadSettings, "1e400");
}

TEST(FuzzRegressions, NumberBeyondADoubleIsAStateGraphError) {
    ExpectOneLineError(
        DataWithOneFile("employee_state_graph.json", R"({"initialState": 1e400, "states": []})"),
        kLoadGraph, "1e400");
}

// An unknown field, or a state that is not there, is named as written, so an
// escaped line break in the name breaks the message over two lines.
TEST(FuzzRegressions, NameWithALineBreakStaysOnOneLine) {
    ExpectOneLineError(DataWithOneFile("employee_cv_generation_stats.json",
                                       R"({"DaysBeforeFirstCV": 1, "Min\nDays": 1})"),
                       kLoadTuning, "unknown field");
    ExpectOneLineError(DataWithOneFile("settings.json", R"({"credits\r\nAddress": "x"})"),
                       kLoadSettings, "unknown field");
    ExpectOneLineError(DataWithOneFile("employee_state_graph.json",
                                       R"({"initialState": "A", "states": [], "a\nb": 1})"),
                       kLoadGraph, "unknown field");
    ExpectOneLineError(
        DataWithOneFile("employee_state_graph.json",
                        R"({"initialState": "A", "states": [{"name": "A", "actions": [],
                            "transitions": [{"decision": "LeaveDecision", "trueState": "B\rC"}]}]})"),
        kLoadGraph, "no state named");
}

// Nesting inside a field value passed the parser and then overflowed the
// stack when the value was printed for the error (SIGSEGV at about 50,000
// levels, 5,000 under the sanitizers).
TEST(FuzzRegressions, DeepNestingInsideAFieldValueIsAOneLineError) {
    const std::string deep = std::string(50000, '[') + std::string(50000, ']');
    ExpectOneLineError(DataWithOneFile("game_stats.json",
                                       R"({"DayDurationInSeconds": )" + deep +
                                           R"(, "InitialMoney": 1, "MaxDaysWithNegativeMoney": 3,
                                           "OfficeInitialSize": 2})"),
                       kLoadTuning, "nested deeper than");
    ExpectOneLineError(DataWithOneFile("settings.json", R"({"advertAppId": )" + deep + "}"),
                       kLoadSettings, "nested deeper than");
    ExpectOneLineError(DataWithOneFile("employee_state_graph.json",
                                       R"({"initialState": "A", "states": )" + deep + "}"),
                       kLoadGraph, "nested deeper than");
}

// Carriage returns at the end of a line are line-ending noise and go; one
// inside the line is an error whose message still stays on one line.
TEST(FuzzRegressions, ScriptErrorWithACarriageReturnStaysOnOneLine) {
    const Script ok = ParseScript("at 1 press cv-accept\r\r\n", "crlf.script");
    ASSERT_EQ(ok.actions.size(), 1u);
    EXPECT_EQ(ok.actions[0].target, "cv-accept");
    try {
        (void)ParseScript("at 1 press cv-\raccept\n", "crlf.script");
        ADD_FAILURE() << "accepted";
    } catch (const ScriptError& e) {
        const std::string what = e.what();
        EXPECT_EQ(what.rfind("crlf.script:1: ", 0), 0u) << what;
        EXPECT_EQ(what.find_first_of("\r\n"), std::string::npos) << what;
    }
}

}  // namespace
}  // namespace game
