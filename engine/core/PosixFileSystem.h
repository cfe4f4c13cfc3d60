#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/FileSystem.h"

namespace engine {

// The real disk, through open/write/fsync/rename.
class PosixFileSystem final : public FileSystem {
public:
    // Which file a path names: two paths name the same file, through a link,
    // a hard link or another spelling, exactly when these are equal.
    struct Identity {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        bool operator==(const Identity&) const = default;
    };
    // The file path names, links followed; empty when there is none.
    [[nodiscard]] static std::optional<Identity> IdentityOf(const std::filesystem::path& path);
    // Whether two paths name the same file: the same identity, or for a name
    // not made yet, the same place once links and dots are resolved.
    [[nodiscard]] static bool SameFile(const std::filesystem::path& a,
                                       const std::filesystem::path& b);

    std::error_code Read(const std::filesystem::path& path, std::string& contents,
                         std::size_t maxBytes) override;
    std::error_code CreateDirectories(const std::filesystem::path& dir) override;
    // Empties a file that already exists, where CreateNew fails instead; on failure, both leave
    // `file` null.
    std::error_code Create(const std::filesystem::path& path,
                           std::unique_ptr<OutputFile>& file) override;
    std::error_code CreateNew(const std::filesystem::path& path,
                              std::unique_ptr<OutputFile>& file) override;
    // Replaces a regular file or a link itself, never what a link points to;
    // anything else at `to` (a FIFO, a device) is left alone:
    // std::errc::invalid_argument.
    std::error_code Rename(const std::filesystem::path& from,
                           const std::filesystem::path& to) override;
    std::error_code RenameNoReplace(const std::filesystem::path& from,
                                    const std::filesystem::path& to) override;
    std::error_code FlushDirectory(const std::filesystem::path& dir) override;
    std::error_code Remove(const std::filesystem::path& path) override;
};

}  // namespace engine
