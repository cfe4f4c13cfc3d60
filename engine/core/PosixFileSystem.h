/*
 * Declares the disk-backed FileSystem, which keeps no state of its own between calls: an open file
 * lives entirely in the OutputFile handed to the caller.
 */
#pragma once

#include "engine/core/FileSystem.h"

namespace engine {

// The real disk, through open/write/fsync/rename.
class PosixFileSystem final : public FileSystem {
public:
    std::error_code Read(const std::filesystem::path& path, std::string& contents,
                         std::size_t maxBytes) override;
    std::error_code CreateDirectories(const std::filesystem::path& dir) override;
    // Empties a file that already exists, where CreateNew fails instead; on failure, both leave
    // `file` null.
    std::error_code Create(const std::filesystem::path& path,
                           std::unique_ptr<OutputFile>& file) override;
    std::error_code CreateNew(const std::filesystem::path& path,
                              std::unique_ptr<OutputFile>& file) override;
    // Replaces an existing file at `to`, where RenameNoReplace fails and leaves it alone.
    std::error_code Rename(const std::filesystem::path& from,
                           const std::filesystem::path& to) override;
    std::error_code RenameNoReplace(const std::filesystem::path& from,
                                    const std::filesystem::path& to) override;
    std::error_code FlushDirectory(const std::filesystem::path& dir) override;
    std::error_code Remove(const std::filesystem::path& path) override;
};

}  // namespace engine
