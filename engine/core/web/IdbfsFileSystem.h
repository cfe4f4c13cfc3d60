#pragma once

#include "engine/core/PosixFileSystem.h"

namespace engine {

// The browser's disk: Emscripten's file system, whose store folder the page
// mounts from IndexedDB (IDBFS) before the game starts. Files are written in
// memory as on the desktop; flushing a directory copies the mount to
// IndexedDB, so a store's save is kept once its last step is done.
class IdbfsFileSystem final : public FileSystem {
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
    // Starts the copy to IndexedDB. It finishes after this returns (the
    // browser offers no waiting for it); copies asked for meanwhile are
    // joined into one more.
    std::error_code FlushDirectory(const std::filesystem::path& dir) override;
    std::error_code Remove(const std::filesystem::path& path) override;

private:
    PosixFileSystem files_;
};

}  // namespace engine
