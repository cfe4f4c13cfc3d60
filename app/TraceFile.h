#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/FileSystem.h"
#include "game/play/Trace.h"

// The --trace file: lines gathered in a buffer and written in large pieces,
// every write and the close checked. After the first failure it takes no more
// lines and says what failed, so a run never claims a trace it did not write.
class TraceFile {
public:
    // fileSystem must outlive the file.
    TraceFile(engine::FileSystem& fileSystem, std::filesystem::path path);
    ~TraceFile();
    TraceFile(const TraceFile&) = delete;
    TraceFile& operator=(const TraceFile&) = delete;

    // False with error() set when the file cannot be created.
    bool Open();
    // Appends line and a line break; false once anything has failed.
    bool Write(std::string_view line);
    // Writes what is left and closes; false when that or anything before failed.
    bool Close();

    [[nodiscard]] bool failed() const { return !error_.empty(); }
    // Lines handed over to the file so far; after a good Close, all of them.
    [[nodiscard]] std::uint64_t records() const { return lines_; }
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    // One line naming the file, the step and the reason; empty while all is well.
    [[nodiscard]] const std::string& error() const { return error_; }

private:
    bool flush();
    void fail(std::string_view step, const std::error_code& ec);

    engine::FileSystem& fileSystem_;
    std::filesystem::path path_;
    std::unique_ptr<engine::FileSystem::OutputFile> file_;
    std::string buffer_;
    std::uint64_t lines_ = 0;    // lines handed over to the file system
    std::uint64_t pending_ = 0;  // lines in the buffer
    std::string error_;
};

// Opens `path` as the run's trace into `file` and points `sink` at it; false,
// with the one line printed, when it cannot be created.
bool OpenTrace(engine::FileSystem& fileSystem, const std::string& path,
               std::optional<TraceFile>& file, game::Trace::Sink& sink);
