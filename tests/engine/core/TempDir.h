/*
 * Creates a uniquely named directory under the system temp path on construction and deletes the
 * whole tree on destruction, so a fixture that holds one by value gets its own files for each
 * test.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace engine::testing_support {

// A fresh directory for one test, removed with everything in it afterwards.
class TempDir {
public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "deskbound-test-XXXXXX").string();
        // mkdtemp writes the final name into pattern's own buffer, so path_ can only be taken from
        // pattern after this call.
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        // Directories without owner access cannot be emptied, so the owner bits come back first.
        // Passing ec keeps both calls from throwing out of the destructor.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace engine::testing_support
