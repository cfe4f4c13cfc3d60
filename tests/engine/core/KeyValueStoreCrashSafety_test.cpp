// Saving over a refused file, with a fault at each step, and files of other
// format versions.
#include <string>

#include <gtest/gtest.h>

#include "FaultyFileSystem.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/MemoryFileSystem.h"
#include "engine/core/ScopedLogCapture.h"

namespace engine {
namespace {

using testing_support::FaultyFileSystem;

constexpr const char* kDir = "/data/deskbound";
const std::string kFile = std::string(kDir) + "/store.txt";
const std::string kRefused = kFile + ".refused";
// A save cut short by an older build: refused at load, and the player's only
// copy of whatever it held.
const std::string kDamaged = "deskbound-store 1\n_best=7\n";

// The damaged file must survive every fault, as the store file or beside it.
bool DamagedFileKept(const MemoryFileSystem& disk) {
    return disk.Contents(kFile) == kDamaged || disk.Contents(kRefused) == kDamaged;
}

class RefusedFileSaveFaultTest : public ::testing::TestWithParam<FaultyFileSystem::Mode> {};

TEST_P(RefusedFileSaveFaultTest, TheRefusedFileIsNeverLostAndTheValueIsOldOrNew) {
    const FaultyFileSystem::Mode mode = GetParam();
    std::size_t operations = 0;
    {
        MemoryFileSystem scratch;
        scratch.SetStoredFile(kFile, kDamaged);
        FaultyFileSystem counting(scratch);
        ScopedLogCapture quiet;
        KeyValueStore store(kDir, counting);
        counting.ResetCount();
        store.SetInt("_best", 2);
        operations = counting.count();
        ASSERT_EQ(counting.operations(),
                  (std::vector<std::string>{"mkdir", "rename", "create", "write", "flush", "close",
                                            "rename", "flush dir"}));
    }

    for (std::size_t fault = 0; fault < operations; ++fault) {
        SCOPED_TRACE(testing::Message() << "fault at operation " << fault);
        MemoryFileSystem disk;
        disk.SetStoredFile(kFile, kDamaged);
        FaultyFileSystem faulty(disk);
        ScopedLogCapture log;
        KeyValueStore store(kDir, faulty);
        faulty.ResetCount();
        faulty.FaultAt(fault, mode);
        store.SetInt("_best", 2);
        EXPECT_TRUE(DamagedFileKept(disk));

        if (mode == FaultyFileSystem::Mode::Fail) {
            // The disk recovers: the retry saves the value and keeps the file.
            faulty.NoFault();
            EXPECT_TRUE(store.Save());
            disk.Crash();
            EXPECT_EQ(disk.Contents(kRefused), kDamaged);
            log.Clear();
            EXPECT_EQ(KeyValueStore(kDir, disk).GetInt("_best", -1), 2);
            EXPECT_TRUE(log.lines().empty());
        } else {
            // Died inside the save, then the power went: the damaged file is
            // still there and still refused, never replaced by a half save.
            disk.Crash();
            EXPECT_TRUE(DamagedFileKept(disk));
            log.Clear();
            const KeyValueStore reopened(kDir, disk);
            EXPECT_EQ(reopened.GetInt("_best", -1), -1);
            EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(KeyValueStore, RefusedFileSaveFaultTest,
                         ::testing::Values(FaultyFileSystem::Mode::Fail,
                                           FaultyFileSystem::Mode::Stop),
                         [](const auto& info) {
                             return info.param == FaultyFileSystem::Mode::Fail ? "Fail" : "Stop";
                         });

// The header's version decides: this version is read, any other is refused
// with one warning that says why, and nothing is read from it.
struct VersionCase {
    const char* name;
    const char* header;
    const char* problem;  // nullptr: read
};

class StoreVersionTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(StoreVersionTest, IsReadOrRefusedCleanly) {
    MemoryFileSystem disk;
    disk.SetStoredFile(kFile, std::string(GetParam().header) + "\n_best=7\nend\n");
    ScopedLogCapture log;
    const KeyValueStore store(kDir, disk);
    if (GetParam().problem == nullptr) {
        EXPECT_TRUE(log.lines().empty());
        EXPECT_EQ(store.GetInt("_best"), 7);
        return;
    }
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    EXPECT_TRUE(log.Contains(kFile)) << log.lines()[0].text;
    EXPECT_TRUE(log.Contains(GetParam().problem)) << log.lines()[0].text;
    EXPECT_FALSE(store.HasKey("_best"));
}

INSTANTIATE_TEST_SUITE_P(
    KeyValueStore, StoreVersionTest,
    ::testing::Values(VersionCase{"Current", "deskbound-store 1", nullptr},
                      VersionCase{"Older", "deskbound-store 0", "bad format version"},
                      VersionCase{"Negative", "deskbound-store -1", "bad format version"},
                      VersionCase{"Newer", "deskbound-store 2", "newer version"},
                      VersionCase{"FarNewer", "deskbound-store 2147483648", "newer version"},
                      VersionCase{"Overflowing", "deskbound-store 99999999999999999999",
                                  "bad format version"},
                      VersionCase{"Missing", "deskbound-store ", "bad format version"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
