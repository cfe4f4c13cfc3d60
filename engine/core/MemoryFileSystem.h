#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/core/FileSystem.h"

namespace engine {

// Files kept in memory, for headless runs and tests. It also keeps what a
// real disk would still hold after a power cut: file contents count as stored
// once flushed, and names (created, renamed or removed) once their directory
// is flushed. Crash() throws away everything else, so a test can check that a
// save survives being stopped at any step.
class MemoryFileSystem final : public FileSystem {
public:
    std::error_code Read(const std::filesystem::path& path, std::string& contents,
                         std::size_t maxBytes) override;
    std::error_code CreateDirectories(const std::filesystem::path& dir) override;
    std::error_code Create(const std::filesystem::path& path,
                           std::unique_ptr<OutputFile>& file) override;
    std::error_code CreateNew(const std::filesystem::path& path,
                              std::unique_ptr<OutputFile>& file) override;
    std::error_code Rename(const std::filesystem::path& from,
                           const std::filesystem::path& to) override;
    std::error_code RenameNoReplace(const std::filesystem::path& from,
                                    const std::filesystem::path& to) override;
    std::error_code FlushDirectory(const std::filesystem::path& dir) override;
    std::error_code Remove(const std::filesystem::path& path) override;

    // Puts a file in place as if written and flushed long ago (its directory
    // is created too).
    void SetStoredFile(const std::filesystem::path& path, std::string contents);
    // Puts something that is not a regular file (a FIFO, a device) at path.
    void SetSpecialFile(const std::filesystem::path& path);
    // Current contents, or nothing when there is no such file.
    [[nodiscard]] std::optional<std::string> Contents(const std::filesystem::path& path) const;
    // Every file name, sorted.
    [[nodiscard]] std::set<std::string> Files() const;
    // The power cut: only what was flushed stays.
    void Crash();

private:
    struct Inode {
        std::string data;
        std::string stored;
        bool special = false;  // not a regular file: cannot be read
    };
    using Names = std::map<std::string, std::shared_ptr<Inode>>;

    static std::string key(const std::filesystem::path& path);

    std::set<std::string> directories_;
    Names names_;
    Names storedNames_;
};

}  // namespace engine
