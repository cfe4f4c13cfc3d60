#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace game {

// One JSON data file read at start-up: parsed whole, its set of fields checked
// (every field required, none unknown), and typed values read with one-line
// errors naming the file, the field and the rule (thrown as TuningError).
// Shared by every loader of the game's data, so they all speak alike.
class JsonRecordFile {
public:
    // Ordered so that problems are reported in the order they appear in the file.
    using Json = nlohmann::ordered_json;
    // The game's files are a few kilobytes; anything far larger is not one.
    static constexpr std::size_t kMaxFileBytes = 1u << 20;
    // The game's own files nest at most five levels deep. Deeper values would
    // only be refused later, and printing or copying them recurses.
    static constexpr int kMaxDepth = 32;
    // The game's objects hold a dozen fields; an ordered object finds its
    // keys one by one, so thousands would take seconds to refuse.
    static constexpr std::size_t kMaxFieldsPerObject = 1000;

    // fields: the record's complete set of field names.
    JsonRecordFile(const std::filesystem::path& path, std::initializer_list<const char*> fields);

    [[noreturn]] void Fail(std::string_view message) const;
    [[noreturn]] void Fail(std::string_view field, std::string_view rule) const;

    // A value as it stands in the file, short enough to keep the error on one line.
    [[nodiscard]] static std::string Shown(const Json& value);
    // The value of a field as written, for error messages.
    [[nodiscard]] std::string Got(const char* field) const { return Shown(root_.at(field)); }

    [[nodiscard]] int Int(const char* field) const { return ToInt(field, root_.at(field)); }
    [[nodiscard]] float Float(const char* field) const;
    [[nodiscard]] std::string Text(const char* field) const;
    [[nodiscard]] bool Bool(const char* field) const;
    // A non-empty list of whole numbers.
    [[nodiscard]] std::vector<int> IntList(const char* field) const;
    [[nodiscard]] int ToInt(const std::string& field, const Json& value) const;
    [[nodiscard]] const Json& root() const { return root_; }

    void RequireGreaterThan(const char* field, int value, int bound) const;
    void RequireAtLeast(const char* field, int value, int bound) const;
    // `why` names what the limit protects, for the error.
    void RequireAtMost(const char* field, int value, int bound, std::string_view why) const;
    void RequireUnitRange(const char* field, float value) const;
    template <class T>
    void RequireNotAbove(const char* minField, T min, const char* maxField, T max) const {
        if (min > max) {
            Fail(minField, std::string("must not be above ") + maxField + " (got " + Got(minField) +
                               " and " + Got(maxField) + ")");
        }
    }
    void RequireBelow(const char* minField, int min, const char* maxField, int max) const;

private:
    [[nodiscard]] Json parse(const std::filesystem::path& path) const;

    std::string label_;
    Json root_;
};

}  // namespace game
