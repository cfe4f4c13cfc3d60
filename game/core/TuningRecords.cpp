#include "game/core/TuningRecords.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/core/TuningError.h"

namespace game {
namespace {

// Ordered so that problems are reported in the order they appear in the file.
using Json = nlohmann::ordered_json;

// A value as it stands in the file, short enough to keep the error on one line.
std::string Shown(const Json& value) {
    std::string text = value.dump();
    constexpr std::size_t kMax = 40;
    if (text.size() > kMax) text = text.substr(0, kMax) + "...";
    return text;
}

// One tuning file: parses it, checks its set of fields, and reads typed values.
class TuningFile {
public:
    TuningFile(const std::filesystem::path& path, std::initializer_list<const char*> fields)
        : label_(path.string()) {
        root_ = Parse(path);
        if (!root_.is_object()) Fail("must hold one JSON object with the fields of the record");
        for (const auto& [key, value] : root_.items()) {
            bool known = false;
            for (const char* f : fields) known = known || key == f;
            if (!known) Fail(key, "unknown field");
        }
        for (const char* f : fields) {
            if (!root_.contains(f)) Fail(f, "missing (every field must be given)");
        }
    }

    [[noreturn]] void Fail(std::string_view message) const {
        throw TuningError(label_ + ": " + std::string(message));
    }

    [[noreturn]] void Fail(std::string_view field, std::string_view rule) const {
        Fail(std::string(field) + ": " + std::string(rule));
    }

    // The value of a field as written, for error messages.
    [[nodiscard]] std::string Got(const char* field) const { return Shown(root_.at(field)); }

    [[nodiscard]] int Int(const char* field) const { return ToInt(field, root_.at(field)); }

    [[nodiscard]] float Float(const char* field) const {
        const Json& value = root_.at(field);
        if (!value.is_number()) Fail(field, "must be a number (got " + Shown(value) + ")");
        const double d = value.get<double>();
        if (std::fabs(d) > static_cast<double>(FLT_MAX)) {
            Fail(field, "must be within the range of a float (got " + Shown(value) + ")");
        }
        return static_cast<float>(d);
    }

    [[nodiscard]] std::vector<int> IntList(const char* field) const {
        const Json& value = root_.at(field);
        if (!value.is_array()) {
            Fail(field, "must be a list of whole numbers (got " + Shown(value) + ")");
        }
        if (value.empty()) Fail(field, "must hold at least one entry (got [])");
        std::vector<int> list;
        list.reserve(value.size());
        for (std::size_t i = 0; i < value.size(); ++i) {
            list.push_back(ToInt(std::string(field) + "[" + std::to_string(i) + "]", value[i]));
        }
        return list;
    }

    void RequireGreaterThan(const char* field, int value, int bound) const {
        if (value <= bound) {
            Fail(field, "must be greater than " + std::to_string(bound) + " (got " +
                            std::to_string(value) + ")");
        }
    }

    void RequireAtLeast(const char* field, int value, int bound) const {
        if (value < bound) {
            Fail(field, "must be at least " + std::to_string(bound) + " (got " +
                            std::to_string(value) + ")");
        }
    }

    void RequireUnitRange(const char* field, float value) const {
        if (!(value >= 0.0f && value <= 1.0f)) {
            Fail(field, "must be within 0..1 (got " + Got(field) + ")");
        }
    }

    template <class T>
    void RequireNotAbove(const char* minField, T min, const char* maxField, T max) const {
        if (min > max) {
            Fail(minField, std::string("must not be above ") + maxField + " (got " + Got(minField) +
                               " and " + Got(maxField) + ")");
        }
    }

    void RequireBelow(const char* minField, int min, const char* maxField, int max) const {
        if (min >= max) {
            Fail(minField, std::string("must be below ") + maxField + " (got " + Got(minField) +
                               " and " + Got(maxField) + ")");
        }
    }

private:
    Json Parse(const std::filesystem::path& path) const {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) Fail("file not found");
        std::ifstream in(path, std::ios::binary);
        if (!in) Fail("cannot be opened");
        std::ostringstream text;
        text << in.rdbuf();
        if (in.bad()) Fail("cannot be read");
        try {
            return Json::parse(text.str());
        } catch (const Json::parse_error& e) {
            // nlohmann already places the fault by line and column; keep that part.
            std::string what = e.what();
            constexpr std::string_view kPrefix = "parse error ";
            const auto at = what.find(kPrefix);
            if (at != std::string::npos) what = what.substr(at + kPrefix.size());
            for (char& c : what) {
                if (c == '\n' || c == '\r') c = ' ';
            }
            Fail("invalid JSON " + what);
        }
    }

    [[nodiscard]] int ToInt(const std::string& field, const Json& value) const {
        if (!value.is_number_integer()) {
            Fail(field, "must be a whole number (got " + Shown(value) + ")");
        }
        const bool fits =
            value.is_number_unsigned()
                ? value.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX)
                : value.get<std::int64_t>() >= INT_MIN && value.get<std::int64_t>() <= INT_MAX;
        if (!fits) {
            Fail(field, "must be within " + std::to_string(INT_MIN) + ".." +
                            std::to_string(INT_MAX) + " (got " + Shown(value) + ")");
        }
        return static_cast<int>(value.get<std::int64_t>());
    }

    std::string label_;
    Json root_;
};

GameStats LoadGameStats(const std::filesystem::path& path) {
    const TuningFile file(path, {"DayDurationInSeconds", "InitialMoney", "MaxDaysWithNegativeMoney",
                                 "OfficeInitialSize"});
    GameStats s;
    s.DayDurationInSeconds = file.Int("DayDurationInSeconds");
    s.InitialMoney = file.Int("InitialMoney");
    s.MaxDaysWithNegativeMoney = file.Int("MaxDaysWithNegativeMoney");
    s.OfficeInitialSize = file.Int("OfficeInitialSize");
    file.RequireGreaterThan("DayDurationInSeconds", s.DayDurationInSeconds, 0);
    // 0 would also divide the HUD's negative-days bar by zero.
    file.RequireAtLeast("MaxDaysWithNegativeMoney", s.MaxDaysWithNegativeMoney, 1);
    // Below 2 the office has no desk and no CV ever comes.
    file.RequireAtLeast("OfficeInitialSize", s.OfficeInitialSize, 2);
    return s;
}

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
    file.RequireBelow("MinPayRaise", s.MinPayRaise, "MaxPayRaise", s.MaxPayRaise);
    file.RequireUnitRange("minInitialHappiness", s.minInitialHappiness);
    file.RequireUnitRange("maxInitialHappiness", s.maxInitialHappiness);
    file.RequireNotAbove("minInitialHappiness", s.minInitialHappiness, "maxInitialHappiness",
                         s.maxInitialHappiness);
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
    file.RequireNotAbove("MinDaysForNextCV", s.MinDaysForNextCV, "MaxDaysForNextCV",
                         s.MaxDaysForNextCV);
    return s;
}

}  // namespace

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
