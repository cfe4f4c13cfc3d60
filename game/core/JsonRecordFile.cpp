/*
 * Turns one JSON data file into checked values, or stops with a one-line error that names the
 * file. The constructor has the text read, checked for size, nesting and repeated keys, and
 * parsed, then compares the field names with the caller's list. After that the typed readers look
 * fields up in the parsed tree and refuse a wrong type or a number that does not fit. The range
 * checks come last: the caller hands them the values already read, and some go back to the tree to
 * quote the file's own wording. Failures found by these steps end in Fail, which throws, so code
 * after a check can rely on it.
 */
#include "game/core/JsonRecordFile.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/core/OneLine.h"
#include "engine/core/PosixFileSystem.h"
#include "game/core/TuningError.h"

namespace game {

// label_ must be set before parse runs, because a failure in there already puts it at the head of
// the message.
JsonRecordFile::JsonRecordFile(const std::filesystem::path& path,
                               std::initializer_list<const char*> fields)
    : label_(path.string()) {
    root_ = parse(path);
    if (!root_.is_object()) Fail("must hold one JSON object with the fields of the record");
    // Unknown names are looked for before missing ones, so a misspelt field is reported as it
    // stands in the file, not as the absence of the right name.
    for (const auto& [key, value] : root_.items()) {
        bool known = false;
        for (const char* f : fields) known = known || key == f;
        if (!known) Fail(key, "unknown field");
    }
    for (const char* f : fields) {
        if (!root_.contains(f)) Fail(f, "missing (every field must be given)");
    }
}

void JsonRecordFile::Fail(std::string_view message) const {
    // Names and values come from the file: keep the error on one line.
    throw TuningError(engine::OneLine(label_ + ": " + std::string(message)));
}

void JsonRecordFile::Fail(std::string_view field, std::string_view rule) const {
    Fail(std::string(field) + ": " + std::string(rule));
}

// Works on the value's JSON form, so a string keeps its quotes and a line break in it shows as an
// escape. Text over 60 bytes is cut there and gets three dots.
std::string JsonRecordFile::Shown(const Json& value) {
    std::string text = value.dump();
    constexpr std::size_t kMax = 60;
    if (text.size() > kMax) text = text.substr(0, kMax) + "...";
    return text;
}

// The field must be one of the names given to the constructor, which has made sure that they are
// all present. Whole numbers are accepted too: 3 gives 3.0.
float JsonRecordFile::Float(const char* field) const {
    const Json& value = root_.at(field);
    if (!value.is_number()) Fail(field, "must be a number (got " + Shown(value) + ")");
    const double d = value.get<double>();
    // Compared as a double, before narrowing: 1e39 fits a double but not a float, and converting
    // it would be undefined.
    if (std::fabs(d) > static_cast<double>(FLT_MAX)) {
        Fail(field, "must be within the range of a float (got " + Shown(value) + ")");
    }
    return static_cast<float>(d);
}

std::string JsonRecordFile::Text(const char* field) const {
    const Json& v = root_.at(field);
    if (!v.is_string()) Fail(field, "must be a text (got " + Shown(v) + ")");
    return v.get<std::string>();
}

bool JsonRecordFile::Bool(const char* field) const {
    const Json& v = root_.at(field);
    if (!v.is_boolean()) Fail(field, "must be true or false (got " + Shown(v) + ")");
    return v.get<bool>();
}

std::vector<int> JsonRecordFile::IntList(const char* field) const {
    const Json& value = root_.at(field);
    if (!value.is_array()) {
        Fail(field, "must be a list of whole numbers (got " + Shown(value) + ")");
    }
    if (value.empty()) Fail(field, "must hold at least one entry (got [])");
    std::vector<int> list;
    list.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        // Each entry is named by its place, counted from 0, so a bad third entry is reported as
        // field[2].
        list.push_back(ToInt(std::string(field) + "[" + std::to_string(i) + "]", value[i]));
    }
    return list;
}

// Goes by how the number is written: 3 passes, while 3.0 and 3e0 are floating-point values to the
// parser and are refused.
int JsonRecordFile::ToInt(const std::string& field, const Json& value) const {
    if (!value.is_number_integer()) {
        Fail(field, "must be a whole number (got " + Shown(value) + ")");
    }
    // The parser stores non-negative whole numbers as unsigned, and these are compared unsigned.
    // Read as signed, 18446744073709551615 would turn into -1 and pass.
    const bool fits =
        value.is_number_unsigned()
            ? value.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX)
            : value.get<std::int64_t>() >= INT_MIN && value.get<std::int64_t>() <= INT_MAX;
    if (!fits) {
        Fail(field, "must be within " + std::to_string(INT_MIN) + ".." + std::to_string(INT_MAX) +
                        " (got " + Shown(value) + ")");
    }
    return static_cast<int>(value.get<std::int64_t>());
}

void JsonRecordFile::RequireGreaterThan(const char* field, int value, int bound) const {
    if (value <= bound) {
        Fail(field, "must be greater than " + std::to_string(bound) + " (got " +
                        std::to_string(value) + ")");
    }
}

void JsonRecordFile::RequireAtLeast(const char* field, int value, int bound) const {
    if (value < bound) {
        Fail(field,
             "must be at least " + std::to_string(bound) + " (got " + std::to_string(value) + ")");
    }
}

void JsonRecordFile::RequireAtMost(const char* field, int value, int bound,
                                   std::string_view why) const {
    if (value > bound) {
        Fail(field, "must be at most " + std::to_string(bound) + ", " + std::string(why) +
                        " (got " + std::to_string(value) + ")");
    }
}

// Both ends are allowed. The condition is written as a negation so that NaN, for which every
// comparison is false, fails as well.
void JsonRecordFile::RequireUnitRange(const char* field, float value) const {
    if (!(value >= 0.0f && value <= 1.0f)) {
        Fail(field, "must be within 0..1 (got " + Got(field) + ")");
    }
}

// Equal values are refused, unlike in RequireNotAbove: 20 and 20 fail here, 19 and 20 pass.
void JsonRecordFile::RequireBelow(const char* minField, int min, const char* maxField,
                                  int max) const {
    if (min >= max) {
        Fail(minField, std::string("must be below ") + maxField + " (got " + Got(minField) +
                           " and " + Got(maxField) + ")");
    }
}

namespace {

// Where the nesting first goes deeper than the limit, as "line L, column C";
// empty when it never does. Brackets inside strings do not count.
std::string tooDeepAt(std::string_view text, int maxDepth) {
    int depth = 0;
    std::size_t line = 1;
    std::size_t lineStart = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            lineStart = i + 1;
        }
        if (inString) {
            if (c == '\\') {
                // Steps over the escaped character, so that \" does not end the string and the
                // brackets after it are still taken as text.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Counts the bracket before comparing: with a limit of 32, the 33rd one open at the
            // same time is reported, at its own column counted from 1.
            if (++depth > maxDepth) {
                return "line " + std::to_string(line) + ", column " +
                       std::to_string(i - lineStart + 1);
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return {};
}

}  // namespace

JsonRecordFile::Json JsonRecordFile::parse(const std::filesystem::path& path) const {
    std::string text;
    engine::PosixFileSystem disk;
    if (const std::error_code ec = disk.Read(path, text, kMaxFileBytes)) {
        if (ec == std::errc::no_such_file_or_directory) Fail("file not found");
        if (ec == std::errc::invalid_argument) Fail("not a regular file");
        if (ec == std::errc::file_too_large) {
            Fail("larger than " + std::to_string(kMaxFileBytes) + " bytes: not a data file");
        }
        Fail("cannot be read (" + ec.message() + ")");
    }
    // Done on the raw text, before parsing, so that no value nested too deeply is ever built.
    if (const std::string at = tooDeepAt(text, kMaxDepth); !at.empty()) {
        Fail("invalid JSON at " + at + ": nested deeper than " + std::to_string(kMaxDepth) +
             " levels");
    }
    // nlohmann keeps the last of two equal keys; a second value must not
    // silently replace the first (say, a day length of 0 after a good one).
    // A set per open object: a file of many keys is checked in linear time.
    std::vector<std::unordered_set<std::string>> keysPerObject;
    // Called by the parser as it goes. The last set belongs to the innermost open object, so
    // {"a":{"x":1},"b":{"x":2}} passes, while {"x":1,"x":2} fails at the second x. Returning true
    // keeps the value in the tree.
    const auto noDuplicates = [&](int, Json::parse_event_t event, Json& parsed) {
        using Event = Json::parse_event_t;
        if (event == Event::object_start) {
            keysPerObject.emplace_back();
        } else if (event == Event::object_end && !keysPerObject.empty()) {
            keysPerObject.pop_back();
        } else if (event == Event::key && !keysPerObject.empty()) {
            const std::string& key = parsed.get_ref<const std::string&>();
            if (!keysPerObject.back().insert(key).second) {
                Fail(engine::Excerpt(key), "given twice (each field only once)");
            }
            // Checked after the insertion: 1000 different keys pass and the next one is refused at
            // once, without reading the rest of the object.
            if (keysPerObject.back().size() > kMaxFieldsPerObject) {
                Fail(engine::Excerpt(key), "more than " + std::to_string(kMaxFieldsPerObject) +
                                               " fields in one object: not a data file");
            }
        }
        return true;
    };
    try {
        return Json::parse(text, noDuplicates);
    } catch (const Json::exception& e) {
        // Syntax errors and numbers too large for a double alike; nlohmann
        // already places the fault by line and column, so keep that part.
        std::string what = e.what();
        if (what.starts_with("[json.exception.")) {
            if (const auto close = what.find("] "); close != std::string::npos) {
                what = what.substr(close + 2);
            }
        }
        constexpr std::string_view kPrefix = "parse error ";
        if (what.starts_with(kPrefix)) what = what.substr(kPrefix.size());
        Fail("invalid JSON " + engine::Excerpt(what, 160));
    }
}

}  // namespace game
