/*
 * Buffers trace lines and passes them to the file system in large pieces. OpenTrace creates the
 * file and makes the sink that feeds Write; Close flushes the rest. error_ is the shared state:
 * once fail() sets it, Write refuses lines, and Close keeps that first failure.
 */
#include "app/TraceFile.h"

#include <fmt/core.h>
#include <cstdio>

#include "engine/core/OneLine.h"

namespace {

// Large enough that writing costs nothing beside the game, small enough that
// a failure is found while the run is young.
constexpr std::size_t kBufferBytes = 64u << 10;

}  // namespace

TraceFile::TraceFile(engine::FileSystem& fileSystem, std::filesystem::path path)
    : fileSystem_(fileSystem), path_(std::move(path)) {}

TraceFile::~TraceFile() {
    if (file_) Close();
}

bool TraceFile::Open() {
    if (const std::error_code ec = fileSystem_.Create(path_, file_)) {
        fail("creating it", ec);
        return false;
    }
    buffer_.reserve(kBufferBytes + 4096);
    return true;
}

bool TraceFile::Write(std::string_view line) {
    if (failed() || !file_) return false;
    buffer_.append(line);
    buffer_ += '\n';
    ++pending_;
    // With 65,500 bytes waiting, a 200-byte line makes 65,701, so flush() runs; the extra 4096
    // bytes reserved in Open absorb such an overshoot.
    return buffer_.size() < kBufferBytes || flush();
}

bool TraceFile::Close() {
    if (!file_) return !failed();
    if (!failed()) flush();
    if (const std::error_code ec = file_->Close(); ec && !failed()) fail("closing it", ec);
    file_.reset();
    return !failed();
}

bool TraceFile::flush() {
    if (buffer_.empty()) return true;
    if (const std::error_code ec = file_->Write(buffer_)) {
        fail("writing", ec);
        return false;
    }
    // Counted only after the write succeeds, so the number in an error message leaves out the
    // piece that failed.
    lines_ += pending_;
    pending_ = 0;
    buffer_.clear();
    return true;
}

void TraceFile::fail(std::string_view step, const std::error_code& ec) {
    if (ec == std::errc::no_such_device_or_address) {
        error_ = engine::OneLine(
            fmt::format("trace {}: {} failed (a FIFO that nobody reads)", path_.string(), step));
        return;
    }
    error_ = engine::OneLine(
        fmt::format("trace {}: {} failed ({}); at most the first {} records were written",
                    path_.string(), step, ec.message(), lines_));
}

bool OpenTrace(engine::FileSystem& fileSystem, const std::string& path,
               std::optional<TraceFile>& file, game::Trace::Sink& sink) {
    file.emplace(fileSystem, path);
    if (!file->Open()) {
        std::fprintf(stderr, "deskbound: %s\n", file->error().c_str());
        return false;
    }
    // Captures the caller's optional by reference, so that must outlive the sink. Write's result
    // is dropped here; the headless run polls failed() instead.
    sink = [&file](std::string_view line) { file->Write(line); };
    return true;
}
