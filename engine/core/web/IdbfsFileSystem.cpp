#include "engine/core/web/IdbfsFileSystem.h"

#include <emscripten/emscripten.h>

namespace engine {

namespace {

// The page's syncStore (see its pre-js) serialises the copies; without it
// (a page that mounted nothing) there is nothing to keep.
// clang-format off
EM_JS(int, idbfs_sync_store, (), {
    if (typeof Module === 'undefined' || !Module['syncStore']) return 0;
    Module['syncStore']();
    return 1;
});
// clang-format on

}  // namespace

std::error_code IdbfsFileSystem::Read(const std::filesystem::path& path, std::string& contents,
                                      std::size_t maxBytes) {
    return files_.Read(path, contents, maxBytes);
}

std::error_code IdbfsFileSystem::CreateDirectories(const std::filesystem::path& dir) {
    return files_.CreateDirectories(dir);
}

std::error_code IdbfsFileSystem::Create(const std::filesystem::path& path,
                                        std::unique_ptr<OutputFile>& file) {
    return files_.Create(path, file);
}

std::error_code IdbfsFileSystem::CreateNew(const std::filesystem::path& path,
                                           std::unique_ptr<OutputFile>& file) {
    return files_.CreateNew(path, file);
}

std::error_code IdbfsFileSystem::RenameNoReplace(const std::filesystem::path& from,
                                                 const std::filesystem::path& to) {
    return files_.RenameNoReplace(from, to);
}

std::error_code IdbfsFileSystem::Rename(const std::filesystem::path& from,
                                        const std::filesystem::path& to) {
    return files_.Rename(from, to);
}

std::error_code IdbfsFileSystem::FlushDirectory(const std::filesystem::path& /*dir*/) {
    // Emscripten's in-memory directories need no flush of their own.
    if (!idbfs_sync_store()) return std::make_error_code(std::errc::not_supported);
    return {};
}

std::error_code IdbfsFileSystem::Remove(const std::filesystem::path& path) {
    return files_.Remove(path);
}

}  // namespace engine
