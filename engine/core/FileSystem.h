#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

namespace engine {

// The few file operations a crash-safe save needs, behind an interface so a
// test can fail or stop any one of them. Every operation returns an empty
// error_code on success.
class FileSystem {
public:
    // A file open for writing. Destroying it closes it without flushing.
    class OutputFile {
    public:
        virtual ~OutputFile() = default;
        // Appends all of data, or fails (possibly after writing part of it).
        virtual std::error_code Write(std::string_view data) = 0;
        // Returns once what was written is on stable storage.
        virtual std::error_code Flush() = 0;
        virtual std::error_code Close() = 0;
    };

    virtual ~FileSystem() = default;

    // A name beside `file` that no other writer picks: the process id keeps
    // processes apart, a random part keeps apart writers of one process and
    // names planted in advance. For CreateNew, then Rename over `file`.
    [[nodiscard]] static std::filesystem::path TemporaryName(const std::filesystem::path& file);

    // Whole contents of path; std::errc::no_such_file_or_directory when it
    // does not exist, std::errc::file_too_large past maxBytes (without reading
    // further), std::errc::invalid_argument at once, never waiting, when it
    // is not a regular file (a directory, a FIFO, a device).
    virtual std::error_code Read(const std::filesystem::path& path, std::string& contents,
                                 std::size_t maxBytes) = 0;
    // Creates dir and its parents where missing; success when it exists.
    virtual std::error_code CreateDirectories(const std::filesystem::path& dir) = 0;
    // Creates path, or empties it when it exists, open for writing; a FIFO
    // that nobody reads fails at once (std::errc::no_such_device_or_address).
    virtual std::error_code Create(const std::filesystem::path& path,
                                   std::unique_ptr<OutputFile>& file) = 0;
    // Creates path as a new file, open for writing, only if nothing at all
    // is there: std::errc::file_exists for a file, a directory or a link
    // (even a dangling one), so it never writes through a planted link.
    virtual std::error_code CreateNew(const std::filesystem::path& path,
                                      std::unique_ptr<OutputFile>& file) = 0;
    // Replaces to with from in one step: a reader sees the old or the new file.
    // Only a file (or a link, itself) is replaced: anything else at `to`, a
    // FIFO or a device, fails with std::errc::invalid_argument.
    virtual std::error_code Rename(const std::filesystem::path& from,
                                   const std::filesystem::path& to) = 0;
    // Renames from to `to` only if nothing is there (std::errc::file_exists
    // otherwise), so nothing is ever replaced.
    virtual std::error_code RenameNoReplace(const std::filesystem::path& from,
                                            const std::filesystem::path& to) = 0;
    // Returns once dir's entries (names made by Create and Rename) are on
    // stable storage.
    virtual std::error_code FlushDirectory(const std::filesystem::path& dir) = 0;
    virtual std::error_code Remove(const std::filesystem::path& path) = 0;
};

}  // namespace engine
