/*
 * Wraps a FileSystem so that a test can break or interrupt a save at one exact operation. Calls on
 * the file system and on the files it opened go through step, which counts and logs the call, runs
 * the hook, and then lets it pass or returns an error. A test constructs its store, calls
 * ResetCount so that index 0 is the first operation of the save, and sets the fault with FaultAt.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/FileSystem.h"

namespace engine::testing_support {

// Passes every call to another file system, except that the operation with a
// chosen index (counting every call, including those on open files) fails, or
// "stops": it and everything after it do nothing, as if the process had died
// right there.
class FaultyFileSystem final : public FileSystem {
public:
    enum class Mode { Fail, Stop };

    explicit FaultyFileSystem(FileSystem& inner) : inner_(inner) {}

    // The index starts at 0 from the last ResetCount: after FaultAt(2, Mode::Fail) the third
    // operation fails, and the fourth passes again.
    void FaultAt(std::size_t operation, Mode mode) {
        faultAt_ = operation;
        mode_ = mode;
    }
    // The largest size_t serves as an index the count does not reach. This does not lift a stop
    // that has already happened; ResetCount does.
    void NoFault() { faultAt_ = static_cast<std::size_t>(-1); }
    // Keeps the chosen fault, its mode and the hook, so the same index will fault again in the new
    // count.
    void ResetCount() {
        count_ = 0;
        stopped_ = false;
        log_.clear();
    }
    [[nodiscard]] std::size_t count() const { return count_; }
    [[nodiscard]] const std::vector<std::string>& operations() const { return log_; }

    std::error_code Read(const std::filesystem::path& path, std::string& contents,
                         std::size_t maxBytes) override {
        if (auto ec = step("read")) return ec;
        return inner_.Read(path, contents, maxBytes);
    }
    std::error_code CreateDirectories(const std::filesystem::path& dir) override {
        if (auto ec = step("mkdir")) return ec;
        return inner_.CreateDirectories(dir);
    }
    std::error_code Create(const std::filesystem::path& path,
                           std::unique_ptr<OutputFile>& file) override {
        if (auto ec = step("create")) return ec;
        std::unique_ptr<OutputFile> inner;
        const std::error_code ec = inner_.Create(path, inner);
        // The caller's pointer is set only on success, and to a wrapper, so that writes, flushes
        // and closes are counted too.
        if (!ec) file = std::make_unique<File>(*this, std::move(inner));
        return ec;
    }
    std::error_code CreateNew(const std::filesystem::path& path,
                              std::unique_ptr<OutputFile>& file) override {
        // Logged under the same name as Create, so the log does not tell the two apart; the
        // renames share a name in the same way.
        if (auto ec = step("create")) return ec;
        std::unique_ptr<OutputFile> inner;
        const std::error_code ec = inner_.CreateNew(path, inner);
        if (!ec) file = std::make_unique<File>(*this, std::move(inner));
        return ec;
    }
    std::error_code Rename(const std::filesystem::path& from,
                           const std::filesystem::path& to) override {
        if (auto ec = step("rename")) return ec;
        return inner_.Rename(from, to);
    }
    std::error_code RenameNoReplace(const std::filesystem::path& from,
                                    const std::filesystem::path& to) override {
        if (auto ec = step("rename")) return ec;
        return inner_.RenameNoReplace(from, to);
    }
    // Called before each operation with its index and name: a test runs
    // another writer there, in the middle of this one's save.
    void BeforeEach(std::function<void(std::size_t, const std::string&)> hook) {
        hook_ = std::move(hook);
    }
    std::error_code FlushDirectory(const std::filesystem::path& dir) override {
        if (auto ec = step("flush dir")) return ec;
        return inner_.FlushDirectory(dir);
    }
    std::error_code Remove(const std::filesystem::path& path) override {
        if (auto ec = step("remove")) return ec;
        return inner_.Remove(path);
    }

private:
    // Keeps a reference to the file system that made it and must not outlive it. Being nested, it
    // can reach the private step and justFaulted_.
    class File final : public OutputFile {
    public:
        File(FaultyFileSystem& fs, std::unique_ptr<OutputFile> inner)
            : fs_(fs), inner_(std::move(inner)) {}
        std::error_code Write(std::string_view data) override {
            if (auto ec = fs_.step("write")) {
                // A failing write may still have written part of the data.
                if (fs_.justFaulted_) inner_->Write(data.substr(0, data.size() / 2));
                return ec;
            }
            return inner_->Write(data);
        }
        std::error_code Flush() override {
            if (auto ec = fs_.step("flush")) return ec;
            return inner_->Flush();
        }
        std::error_code Close() override {
            // On a fault the inner file is not closed here; that is left to its destructor.
            if (auto ec = fs_.step("close")) return ec;
            return inner_->Close();
        }

    private:
        FaultyFileSystem& fs_;
        std::unique_ptr<OutputFile> inner_;
    };

    std::error_code step(const char* name) {
        const std::size_t index = count_++;
        log_.emplace_back(name);
        // Runs after counting but before the fault is decided, and also once stopped. The hook
        // gets a reference into log_, so it must work through another file system and not call
        // back into this one.
        if (hook_) hook_(index, log_.back());
        // Worked out before stopped_ is set below, so it is true for the operation that stops and
        // false for those after it.
        justFaulted_ = index == faultAt_ && !stopped_;
        // Tested before the index, so that after a stop each further operation is refused,
        // whatever its number.
        if (stopped_) return std::make_error_code(std::errc::operation_canceled);
        if (index != faultAt_) return {};
        if (mode_ == Mode::Stop) {
            stopped_ = true;
            return std::make_error_code(std::errc::operation_canceled);
        }
        return std::make_error_code(std::errc::io_error);
    }

    FileSystem& inner_;
    std::size_t faultAt_ = static_cast<std::size_t>(-1);
    Mode mode_ = Mode::Fail;
    std::size_t count_ = 0;
    bool stopped_ = false;
    bool justFaulted_ = false;
    std::vector<std::string> log_;
    std::function<void(std::size_t, const std::string&)> hook_;
};

}  // namespace engine::testing_support
