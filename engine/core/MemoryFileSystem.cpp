/*
 * Keeps files as shared inodes reached through two name tables: the live one that file operations
 * see, and the stored one that stands for the disk. An inode likewise has live data and a stored
 * copy. Writes and renames touch the live side only; Flush on a handle carries the data across and
 * FlushDirectory the names, so a new file outlives Crash() with its contents only after both.
 * Crash() then rebuilds the live side from the stored one.
 */
#include "engine/core/MemoryFileSystem.h"

#include <utility>

namespace engine {
namespace {

std::error_code error(std::errc e) {
    return std::make_error_code(e);
}

// Both pointers alias one inode, so a handle keeps writing to its file after a rename or a removal
// of the name. Close does not flush: data written but not flushed is lost in Crash().
class MemoryOutputFile final : public FileSystem::OutputFile {
public:
    explicit MemoryOutputFile(std::shared_ptr<std::string> data,
                              std::shared_ptr<std::string> stored)
        : data_(std::move(data)), stored_(std::move(stored)) {}

    std::error_code Write(std::string_view data) override {
        if (!open_) return error(std::errc::bad_file_descriptor);
        data_->append(data);
        return {};
    }
    std::error_code Flush() override {
        if (!open_) return error(std::errc::bad_file_descriptor);
        *stored_ = *data_;
        return {};
    }
    std::error_code Close() override {
        if (!open_) return error(std::errc::bad_file_descriptor);
        open_ = false;
        return {};
    }

private:
    std::shared_ptr<std::string> data_;
    std::shared_ptr<std::string> stored_;
    bool open_ = true;
};

}  // namespace

// Normalises by text alone, so "/s/./a/../f" and "/s/f" give the same key, and "/s/" becomes "/s".
// The root keeps its slash. Relative paths stay relative and never match an absolute key.
std::string MemoryFileSystem::key(const std::filesystem::path& path) {
    std::string k = path.lexically_normal().string();
    while (k.size() > 1 && k.back() == '/') k.pop_back();
    return k;
}

std::error_code MemoryFileSystem::Read(const std::filesystem::path& path, std::string& contents,
                                       std::size_t maxBytes) {
    contents.clear();
    const auto it = names_.find(key(path));
    if (it == names_.end()) {
        // A directory has no entry in names_, so it is told apart here from a name that does not
        // exist.
        return error(directories_.count(key(path)) ? std::errc::invalid_argument
                                                   : std::errc::no_such_file_or_directory);
    }
    if (it->second->special) return error(std::errc::invalid_argument);
    // A file of exactly maxBytes is still read.
    if (it->second->data.size() > maxBytes) return error(std::errc::file_too_large);
    contents = it->second->data;
    return {};
}

std::error_code MemoryFileSystem::CreateDirectories(const std::filesystem::path& dir) {
    // Walks from the directory up: "/a/b" enters "/a/b", "/a" and "/". The root is its own parent,
    // which ends the loop below; a relative path ends when its parent is empty.
    for (std::filesystem::path p = std::filesystem::path(key(dir)); !p.empty();
         p = p.parent_path()) {
        if (names_.count(p.string())) return error(std::errc::not_a_directory);
        // Directories have no stored counterpart: Crash() leaves this set as it is.
        directories_.insert(p.string());
        if (p == p.parent_path()) break;
    }
    return {};
}

std::error_code MemoryFileSystem::Create(const std::filesystem::path& path,
                                         std::unique_ptr<OutputFile>& file) {
    file.reset();
    const std::string k = key(path);
    const std::string parent = key(std::filesystem::path(k).parent_path());
    // A bare relative name has an empty parent and needs no directory.
    if (!parent.empty() && !directories_.count(parent)) {
        return error(std::errc::no_such_file_or_directory);
    }
    if (directories_.count(k)) return error(std::errc::is_a_directory);
    // Indexing enters a null pointer for a new name, which is how the two cases below are told
    // apart.
    auto& inode = names_[k];
    if (inode) {
        inode->data.clear();  // truncated in place: the stored copy stays until a flush
    } else {
        inode = std::make_shared<Inode>();
    }
    // The handle writes into the inode through aliases that keep it alive.
    file = std::make_unique<MemoryOutputFile>(std::shared_ptr<std::string>(inode, &inode->data),
                                              std::shared_ptr<std::string>(inode, &inode->stored));
    return {};
}

std::error_code MemoryFileSystem::CreateNew(const std::filesystem::path& path,
                                            std::unique_ptr<OutputFile>& file) {
    file.reset();
    const std::string k = key(path);
    if (names_.count(k) || directories_.count(k)) return error(std::errc::file_exists);
    // The name is known to be free here, so Create takes its new-inode branch; it also checks the
    // parent.
    return Create(path, file);
}

std::error_code MemoryFileSystem::RenameNoReplace(const std::filesystem::path& from,
                                                  const std::filesystem::path& to) {
    if (!names_.count(key(from))) return error(std::errc::no_such_file_or_directory);
    // Renaming a file to its own name fails here too, since that name exists.
    if (names_.count(key(to)) || directories_.count(key(to))) return error(std::errc::file_exists);
    return Rename(from, to);
}

std::error_code MemoryFileSystem::Rename(const std::filesystem::path& from,
                                         const std::filesystem::path& to) {
    const auto it = names_.find(key(from));
    if (it == names_.end()) return error(std::errc::no_such_file_or_directory);
    if (directories_.count(key(to))) return error(std::errc::is_a_directory);
    if (const auto target = names_.find(key(to));
        target != names_.end() && target->second->special) {
        return error(std::errc::invalid_argument);
    }
    // Hold the inode before erasing, and erase before inserting: when both paths have the same
    // key, the other order would drop the file.
    std::shared_ptr<Inode> inode = it->second;
    names_.erase(it);
    names_[key(to)] = std::move(inode);
    return {};
}

// Makes the stored names of this one directory equal to the live ones. Subdirectories are not
// touched, so a rename from one directory to another needs both flushed.
std::error_code MemoryFileSystem::FlushDirectory(const std::filesystem::path& dir) {
    const std::string d = key(dir);
    if (!directories_.count(d)) return error(std::errc::no_such_file_or_directory);
    const auto inDir = [&d](const std::string& name) {
        return std::filesystem::path(name).parent_path().string() == d;
    };
    // Clearing first is what makes removals and renames away durable; adding alone would leave the
    // old names to come back in Crash().
    std::erase_if(storedNames_, [&](const auto& entry) { return inDir(entry.first); });
    for (const auto& [name, inode] : names_) {
        // The inode is shared, not copied, so a later Flush through a handle still reaches the
        // stored entry.
        if (inDir(name)) storedNames_[name] = inode;
    }
    return {};
}

// Drops the live name only; until the directory is flushed, Crash() brings a stored file back.
std::error_code MemoryFileSystem::Remove(const std::filesystem::path& path) {
    return names_.erase(key(path)) ? std::error_code()
                                   : error(std::errc::no_such_file_or_directory);
}

void MemoryFileSystem::SetStoredFile(const std::filesystem::path& path, std::string contents) {
    const std::string k = key(path);
    CreateDirectories(std::filesystem::path(k).parent_path());
    auto inode = std::make_shared<Inode>();
    inode->data = contents;
    inode->stored = std::move(contents);
    names_[k] = inode;
    storedNames_[k] = std::move(inode);
}

void MemoryFileSystem::SetSpecialFile(const std::filesystem::path& path) {
    SetStoredFile(path, {});
    names_[key(path)]->special = true;
}

// Gives the live data, flushed or not.
std::optional<std::string> MemoryFileSystem::Contents(const std::filesystem::path& path) const {
    const auto it = names_.find(key(path));
    if (it == names_.end()) return std::nullopt;
    return it->second->data;
}

std::set<std::string> MemoryFileSystem::Files() const {
    std::set<std::string> files;
    for (const auto& entry : names_) files.insert(entry.first);
    return files;
}

void MemoryFileSystem::Crash() {
    names_ = storedNames_;
    // The tables share their inodes, so this resets both. With "new" written over a flushed "old",
    // the file reads "old" again; a file whose name was flushed but whose data never was comes
    // back empty.
    for (auto& entry : names_) entry.second->data = entry.second->stored;
}

}  // namespace engine
