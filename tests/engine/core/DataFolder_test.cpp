/*
 * Checks how DataFolder picks a data folder from an ordered list of candidates, with a marker
 * file, settings.json, as proof that a folder is the right one. The tests that search build real
 * folders under a TempDir, pass paths to Find and compare the folder or the text from Where. The
 * last test checks how the path of an executable leads to its share folder.
 */
#include "engine/core/DataFolder.h"

#include <fstream>

#include <gtest/gtest.h>

#include "TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

void Touch(const fs::path& file) {
    // An ofstream does not create missing folders and would fail here without a word, so the
    // parents are made first.
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "{}";
}

TEST(DataFolder, TakesTheFirstCandidateThatHoldsTheMarker) {
    TempDir tmp;
    const fs::path installed = tmp.path() / "prefix" / "share" / "deskbound";
    const fs::path source = tmp.path() / "src" / "data";
    const fs::path empty = tmp.path() / "empty";
    fs::create_directories(empty);
    Touch(source / "settings.json");

    struct Case {
        const char* name;
        bool installedHasIt;
        std::vector<fs::path> candidates;
        fs::path expected;
    };
    const std::vector<Case> cases = {
        {"installed before source", true, {installed, source}, installed},
        {"source when nothing is installed", false, {installed, source}, source},
        {"a folder without the marker is skipped", false, {empty, source}, source},
        {"an empty candidate is no candidate", false, {fs::path(), source}, source},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one disk. Without this, the marker written for the first case would
        // still be there in the second, and installed would win over source.
        fs::remove_all(installed);
        if (c.installedHasIt) Touch(installed / "settings.json");
        const DataFolder::Result r = DataFolder::Find(c.candidates, "settings.json");
        ASSERT_TRUE(r.found());
        EXPECT_EQ(r.folder, c.expected);
    }
}

TEST(DataFolder, NoneFoundNamesEveryPlaceLookedIn) {
    TempDir tmp;
    const fs::path a = tmp.path() / "share" / "deskbound";
    const fs::path b = tmp.path() / "data";
    fs::create_directories(b);
    // A folder that exists but holds some other file must count as not found, like the missing
    // folder a.
    Touch(b / "other.json");
    const DataFolder::Result r = DataFolder::Find({a, b}, "settings.json");
    EXPECT_FALSE(r.found());
    EXPECT_EQ(r.Where(), a.string() + ", then " + b.string());
    EXPECT_EQ(DataFolder::Find({}, "settings.json").Where(), "nowhere");
}

TEST(DataFolder, RelativeCandidatesAreMadeAbsolute) {
    TempDir tmp;
    Touch(tmp.path() / "data" / "settings.json");
    const fs::path before = fs::current_path();
    fs::current_path(tmp.path());
    const DataFolder::Result r = DataFolder::Find({"data/./"}, "settings.json");
    // Restored before the assertions, since a failed ASSERT_TRUE leaves the test at once and later
    // tests would run in the wrong folder.
    fs::current_path(before);
    ASSERT_TRUE(r.found());
    EXPECT_TRUE(r.folder.is_absolute());
    EXPECT_TRUE(fs::equivalent(r.folder, tmp.path() / "data"));
}

TEST(DataFolder, TheShareFolderSitsBesideTheBinariesFolder) {
    EXPECT_EQ(DataFolder::InstalledShare("/opt/game/bin/deskbound", "deskbound"),
              fs::path("/opt/game/share/deskbound"));
    // An unknown executable path gives an empty folder, which Find skips as a candidate.
    EXPECT_EQ(DataFolder::InstalledShare("", "deskbound"), fs::path());
    const fs::path self = DataFolder::ExecutablePath();
    ASSERT_FALSE(self.empty());
    EXPECT_TRUE(fs::is_regular_file(self));
}

}  // namespace
}  // namespace engine
