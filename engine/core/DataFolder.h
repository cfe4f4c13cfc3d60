#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Finds a program's read-only files wherever it was installed: the first of
// a list of candidate folders that holds a marker file. A prefix install
// keeps them at <prefix>/share/<name> beside <prefix>/bin.
class DataFolder {
public:
    struct Result {
        std::filesystem::path folder;               // empty when none matched
        std::vector<std::filesystem::path> looked;  // every candidate, in order
        [[nodiscard]] bool found() const { return !folder.empty(); }
        // The candidates for an error line: "A, then B".
        [[nodiscard]] std::string Where() const;
    };

    DataFolder() = delete;

    // The first candidate holding `marker` (a file name), made absolute.
    [[nodiscard]] static Result Find(const std::vector<std::filesystem::path>& candidates,
                                     std::string_view marker);
    // <prefix>/share/<name> for a binary at <prefix>/<any>/binary.
    [[nodiscard]] static std::filesystem::path InstalledShare(
        const std::filesystem::path& executable, std::string_view name);
    // The running binary's own path, symbolic links resolved; empty when the
    // system cannot tell.
    [[nodiscard]] static std::filesystem::path ExecutablePath();
};

}  // namespace engine
