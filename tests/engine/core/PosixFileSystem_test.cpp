// The disk's own checks that keep one file from standing in for another:
// the same file under any name, and a rename that never replaces a device.
#include "engine/core/PosixFileSystem.h"

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// The temporary stream is closed at the end of the statement, so the text is in the file before
// the caller's next step.
void Write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(PosixFileSystem, SameFileSeesThroughEveryOtherName) {
    TempDir tmp;
    const fs::path dir = tmp.path();
    Write(dir / "file", "x");
    // Same text as "file", so only the identity of the file can tell the two apart.
    Write(dir / "other", "x");
    fs::create_symlink(dir / "file", dir / "link");
    fs::create_hard_link(dir / "file", dir / "hard");
    // Must be a real directory: the system looks up "sub" before it applies the ".." in
    // "./sub/../file".
    fs::create_directories(dir / "sub");
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"file", "file", true},
        {"file", "./sub/../file", true},
        {"file", "link", true},
        {"file", "hard", true},
        {"link", "hard", true},
        {"file", "other", false},
        {"missing", "sub/../missing", true},  // a name not made yet, spelt twice
        {"missing", "sub/missing", false},
        {"missing", "file", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " and " + c.b);
        EXPECT_EQ(PosixFileSystem::SameFile(dir / c.a, dir / c.b), c.same);
    }
    // A relative name and an absolute one.
    const fs::path here = fs::current_path();
    // The working directory belongs to the whole process, so it is put back below, before TempDir
    // goes.
    fs::current_path(dir);
    EXPECT_TRUE(PosixFileSystem::SameFile("missing", dir / "missing"));
    EXPECT_TRUE(PosixFileSystem::SameFile("link", dir / "file"));
    fs::current_path(here);
}

TEST(PosixFileSystem, RenameReplacesFilesAndLinksNeverDevices) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& target)> plant;
        bool replaced;
    };
    // If the rename followed the link, "new" would land in "kept" and the check at the end of the
    // loop would fail.
    const Case cases[] = {
        {"nothing there", nullptr, true},
        {"a file", [](const fs::path& t) { Write(t, "old"); }, true},
        {"a link, itself, not where it leads",
         [](const fs::path& t) { fs::create_symlink(t.parent_path() / "kept", t); }, true},
        {"a FIFO", [](const fs::path& t) { ::mkfifo(t.c_str(), 0600); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        const fs::path target = tmp.path() / "target";
        Write(tmp.path() / "kept", "kept");
        // The nullptr case makes an empty std::function, and calling that would throw.
        if (c.plant) c.plant(target);
        Write(tmp.path() / "new", "new");
        PosixFileSystem disk;
        const std::error_code ec = disk.Rename(tmp.path() / "new", target);
        if (c.replaced) {
            EXPECT_FALSE(ec) << ec.message();
            // symlink_status does not follow links; a plain status would accept a leftover link,
            // since "kept" is a regular file too.
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
        } else {
            // POSIX rename would replace a FIFO without complaint, so this error has to come from
            // Rename's own check, made before anything moves: the source is still there.
            EXPECT_EQ(ec, std::errc::invalid_argument);
            EXPECT_TRUE(fs::exists(tmp.path() / "new"));
        }
        std::ifstream kept(tmp.path() / "kept");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept");
    }
}

}  // namespace
}  // namespace engine
