/*
 * Carries out the file operations with POSIX calls and reports failures as error codes made from
 * errno. Descriptors used within one call are closed before it returns; those of created files
 * pass to an output file object that owns them. A replacement that must survive a power cut goes
 * through Write, Flush and Close on a new file, then Rename, then FlushDirectory, since syncing a
 * file does not by itself sync its name.
 */
#include "engine/core/PosixFileSystem.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

// Call it straight after the failing call: another call in between, even close, may change errno.
std::error_code lastError() {
    return std::error_code(errno, std::generic_category());
}

// Tries again when a signal interrupts the open. O_CLOEXEC keeps the descriptor out of programs
// started by exec. The mode matters only with O_CREAT, and the umask still applies to it.
int openRetrying(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

class PosixOutputFile final : public FileSystem::OutputFile {
public:
    explicit PosixOutputFile(int fd) : fd_(fd) {}
    // Closes a file dropped without Close(), where an error has nowhere to go.
    ~PosixOutputFile() override {
        if (fd_ >= 0) ::close(fd_);
    }
    PosixOutputFile(const PosixOutputFile&) = delete;
    PosixOutputFile& operator=(const PosixOutputFile&) = delete;

    std::error_code Write(std::string_view data) override {
        if (fd_ < 0) return std::make_error_code(std::errc::bad_file_descriptor);
        // write may take fewer bytes than asked: if it takes 4 of 10, the next round offers the
        // other 6. Empty data succeeds without a call.
        while (!data.empty()) {
            const ssize_t n = ::write(fd_, data.data(), data.size());
            if (n < 0) {
                if (errno == EINTR) continue;
                return lastError();
            }
            data.remove_prefix(static_cast<std::size_t>(n));
        }
        return {};
    }

    std::error_code Flush() override {
        if (fd_ < 0) return std::make_error_code(std::errc::bad_file_descriptor);
        return ::fsync(fd_) == 0 ? std::error_code() : lastError();
    }

    std::error_code Close() override {
        if (fd_ < 0) return std::make_error_code(std::errc::bad_file_descriptor);
        const int fd = fd_;
        // Cleared before closing, so that even after a failed close the destructor cannot close
        // the number again, which may by then belong to another file.
        fd_ = -1;
        // Not retried on EINTR: on Linux the descriptor is gone either way.
        return ::close(fd) == 0 ? std::error_code() : lastError();
    }

private:
    int fd_;
};

}  // namespace

std::error_code PosixFileSystem::Read(const std::filesystem::path& path, std::string& contents,
                                      std::size_t maxBytes) {
    contents.clear();
    // Non-blocking, so that a FIFO or a device in the file's place is
    // refused at once instead of waiting for a writer that never comes.
    const int fd = openRetrying(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return lastError();
    std::error_code result;
    struct stat info {};
    // Asks about the open descriptor, not the path, so the file checked is the file read even if
    // the name is replaced meanwhile.
    if (::fstat(fd, &info) != 0) {
        result = lastError();
    } else if (!S_ISREG(info.st_mode)) {
        result = std::make_error_code(std::errc::invalid_argument);
    } else {
        char buffer[8192];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0) {
                if (errno == EINTR) continue;
                result = lastError();
                break;
            }
            if (n == 0) break;
            // Counts the bytes really read, so a file that grows during the read is still held to
            // the limit. With a limit of 10000, reads of 8192 and 1808 bytes pass and one byte
            // more is refused.
            if (contents.size() + static_cast<std::size_t>(n) > maxBytes) {
                result = std::make_error_code(std::errc::file_too_large);
                break;
            }
            contents.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    // A failure midway leaves no partial contents for the caller.
    if (result) contents.clear();
    return result;
}

std::error_code PosixFileSystem::CreateDirectories(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return ec;
    return std::filesystem::is_directory(dir, ec)
               ? std::error_code()
               : std::make_error_code(std::errc::not_a_directory);
}

std::error_code PosixFileSystem::Create(const std::filesystem::path& path,
                                        std::unique_ptr<OutputFile>& file) {
    file.reset();
    // Non-blocking, so that a FIFO nobody reads fails at once (ENXIO) instead
    // of waiting for ever; writes then block as usual.
    const int fd = openRetrying(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK, 0666);
    if (fd < 0) return lastError();
    // Only O_NONBLOCK is removed; the other status flags are read first and written back.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
        // Taken before close, which may overwrite errno.
        const std::error_code ec = lastError();
        ::close(fd);
        return ec;
    }
    file = std::make_unique<PosixOutputFile>(fd);
    return {};
}

std::error_code PosixFileSystem::CreateNew(const std::filesystem::path& path,
                                           std::unique_ptr<OutputFile>& file) {
    file.reset();
    // O_EXCL fails on any existing name, a link included (dangling or not).
    const int fd = openRetrying(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (fd < 0) return lastError();
    file = std::make_unique<PosixOutputFile>(fd);
    return {};
}

// An inode number is unique only within its device, hence the pair. stat follows links, so a link
// and its target have one identity. Any failure of stat gives nothing, not just a missing file.
std::optional<PosixFileSystem::Identity> PosixFileSystem::IdentityOf(
    const std::filesystem::path& path) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0) return std::nullopt;
    return Identity{static_cast<std::uint64_t>(info.st_dev),
                    static_cast<std::uint64_t>(info.st_ino)};
}

// Two existing files are compared by identity, so hard links to one file count as the same. If
// just one can be identified they differ. If neither can, the resolved names decide, so "d/./x"
// and "d/x" match before x is created.
bool PosixFileSystem::SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    const std::optional<Identity> ia = IdentityOf(a);
    const std::optional<Identity> ib = IdentityOf(b);
    if (ia && ib) return *ia == *ib;
    if (ia || ib) return false;
    std::error_code ec;
    const auto resolved = [&ec](const std::filesystem::path& p) {
        return std::filesystem::weakly_canonical(std::filesystem::absolute(p, ec), ec);
    };
    const std::filesystem::path ca = resolved(a);
    if (ec) return false;
    const std::filesystem::path cb = resolved(b);
    return !ec && ca == cb;
}

std::error_code PosixFileSystem::Rename(const std::filesystem::path& from,
                                        const std::filesystem::path& to) {
    struct stat info {};
    // rename itself would replace a FIFO or a device, so those are refused first. lstat looks at a
    // link itself, and rename then replaces the link, not its target. When lstat fails, as for a
    // new name, rename gives the verdict.
    if (::lstat(to.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) {
        return std::make_error_code(std::errc::invalid_argument);
    }
    return std::rename(from.c_str(), to.c_str()) == 0 ? std::error_code() : lastError();
}

std::error_code PosixFileSystem::RenameNoReplace(const std::filesystem::path& from,
                                                 const std::filesystem::path& to) {
#if defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
    // These two mean that the file system or the kernel lacks the operation, so the fallback below
    // is tried. Others, such as EEXIST, are real answers and are returned.
    if (errno != EINVAL && errno != ENOSYS) return lastError();
#endif
    // Where RENAME_NOREPLACE is missing: a hard link fails on an existing
    // name just the same, and the old name then goes.
    if (::link(from.c_str(), to.c_str()) != 0) return lastError();
    // Until this succeeds both names lead to the same file, so stopping between the two steps
    // loses no contents. If it fails, the error is returned and both names remain.
    return ::unlink(from.c_str()) == 0 ? std::error_code() : lastError();
}

std::error_code PosixFileSystem::FlushDirectory(const std::filesystem::path& dir) {
    // Reading access is enough to sync a directory; O_DIRECTORY makes the open fail on anything
    // else.
    const int fd = openRetrying(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return lastError();
    const std::error_code result = ::fsync(fd) == 0 ? std::error_code() : lastError();
    ::close(fd);
    return result;
}

std::error_code PosixFileSystem::Remove(const std::filesystem::path& path) {
    // Takes away the name, and for a link the link alone; contents last while another name or an
    // open descriptor refers to them.
    return ::unlink(path.c_str()) == 0 ? std::error_code() : lastError();
}

}  // namespace engine
