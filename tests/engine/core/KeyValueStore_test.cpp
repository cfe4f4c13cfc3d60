/*
 * Checks that what a KeyValueStore saves is what a later instance over the same directory loads,
 * on the real disk through TempDir and on a simulated one through MemoryFileSystem. Typically one
 * store writes and a second, built on the same directory, reads, because loading happens in the
 * constructor. Damaged files and failing saves are driven by two parameterised suites; for the
 * latter FaultyFileSystem wraps another file system, counts its operations and faults a chosen
 * one. A log capture has to be opened before the store is built if the warning for a refused file
 * is to be seen.
 */
#include "engine/core/KeyValueStore.h"

#include <climits>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <stdlib.h>

#include "FaultyFileSystem.h"
#include "TempDir.h"
#include "engine/core/MemoryFileSystem.h"
#include "engine/core/PosixFileSystem.h"
#include "engine/core/ScopedLogCapture.h"

namespace engine {
namespace {

using testing_support::FaultyFileSystem;
using testing_support::TempDir;

// Binary mode keeps the bytes as they are, so results can be compared exactly. A file that cannot
// be opened gives an empty string, the same as an empty file.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces any earlier contents. The temporary stream closes at the end of the statement, so the
// bytes are in the file before the caller opens a store on it.
void WriteFile(const std::filesystem::path& path, const std::string& contents) {
    std::ofstream(path, std::ios::binary) << contents;
}

// Lists one level only and throws if the directory is missing. Callers compare the whole set, so a
// temporary file left behind by a save fails the test as surely as a missing store.txt.
std::set<std::string> FilesIn(const std::filesystem::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

TEST(KeyValueStore, WriteSurvivesANewInstanceOnDisk) {
    TempDir tmp;
    const auto dir = tmp.path() / "nested" / "deskbound";  // created on first write
    {
        KeyValueStore store(dir);
        EXPECT_FALSE(store.HasKey("_best"));
        EXPECT_EQ(store.GetInt("_best"), 0);
        EXPECT_EQ(store.GetInt("_best", -5), -5);
        store.SetInt("_best", 12);
        // Overwrites 12, so the file must end up with a single _best line holding 7.
        store.SetInt("_best", 7);
        store.SetInt("other", INT_MIN);
    }
    KeyValueStore reopened(dir);
    EXPECT_TRUE(reopened.HasKey("_best"));
    EXPECT_EQ(reopened.GetInt("_best", -5), 7);
    EXPECT_EQ(reopened.GetInt("other"), INT_MIN);
    // Pins the format byte by byte: a header with the version, one key=value line per key, and a
    // closing end line that shows the file is whole.
    EXPECT_EQ(ReadFile(dir / "store.txt"), "deskbound-store 1\n_best=7\nother=-2147483648\nend\n");
    EXPECT_EQ(FilesIn(dir), std::set<std::string>{"store.txt"});

    reopened.DeleteKey("_best");
    // Deleting an absent key must do no harm.
    reopened.DeleteKey("never there");
    // A fresh instance reads the file again, which shows that DeleteKey saved by itself; no Save()
    // was called.
    EXPECT_FALSE(KeyValueStore(dir).HasKey("_best"));
}

TEST(KeyValueStore, AnyStringIsAKey) {
    TempDir tmp;
    // Keys that could be mistaken for the format's own syntax: the separator, a line break, the
    // end line, the header, and "%41", which must not come back as "A". The NUL key passes its
    // length because a plain C string would stop at "nul".
    const std::string keys[] = {"",
                                "=",
                                "a=b",
                                "line\nbreak",
                                "100%",
                                "caf\xc3\xa9",
                                "a b",
                                "end",
                                std::string("nul\0x", 5),
                                "%41",
                                "deskbound-store 1"};
    {
        KeyValueStore store(tmp.path());
        int v = 0;
        // Each key gets its own value, 1 to 11, so two keys that collapsed into one on disk would
        // show up as a wrong number.
        for (const std::string& k : keys) store.SetInt(k, ++v);
    }
    ScopedLogCapture log;
    KeyValueStore reopened(tmp.path());
    int v = 0;
    for (const std::string& k : keys) EXPECT_EQ(reopened.GetInt(k, -1), ++v) << k;
    // A refused file would have logged a warning, so silence means that the whole file was
    // accepted.
    EXPECT_EQ(log.lines().size(), 0u);
}

TEST(KeyValueStore, DefaultDirectoryFollowsTheEnvironment) {
    // Copies the value, since the pointer from getenv may not survive a later setenv. An unset
    // variable stays distinct from one set to an empty string.
    const auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    // Taken before the first setenv, as the environment is shared by every test in the process.
    const auto store = saved("DESKBOUND_STORE_DIR"), xdg = saved("XDG_DATA_HOME"),
               home = saved("HOME");
    ::setenv("HOME", "/home/player", 1);
    ::setenv("XDG_DATA_HOME", "/xdg/data", 1);
    ::setenv("DESKBOUND_STORE_DIR", "/explicit/dir", 1);
    EXPECT_EQ(KeyValueStore::DefaultDirectory(), "/explicit/dir");
    ::unsetenv("DESKBOUND_STORE_DIR");
    EXPECT_EQ(KeyValueStore::DefaultDirectory(), "/xdg/data/deskbound");
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    // A relative XDG_DATA_HOME is passed over, and the result is the same as when it is unset.
    EXPECT_EQ(KeyValueStore::DefaultDirectory(), "/home/player/.local/share/deskbound");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(KeyValueStore::DefaultDirectory(), "/home/player/.local/share/deskbound");
    // Puts an unset variable back to unset. The checks above are EXPECT, not ASSERT, so a failed
    // one still reaches the restore calls.
    const auto restore = [](const char* name, const std::optional<std::string>& v) {
        if (v)
            ::setenv(name, v->c_str(), 1);
        else
            ::unsetenv(name);
    };
    restore("DESKBOUND_STORE_DIR", store);
    restore("XDG_DATA_HOME", xdg);
    restore("HOME", home);
}

// Files a store must refuse: each reads as empty with one warning naming the
// file, and stays untouched until a value is written.
struct RefusedCase {
    const char* name;
    // A std::string, so a case can hold NUL bytes; Binary passes its length of 11 for that reason.
    std::string contents;
    // A part of the expected warning, not the full text.
    const char* problem;
};

class RefusedFileTest : public ::testing::TestWithParam<RefusedCase> {};

// Goes through three stores on one file: the first only reads, the second writes over the refused
// file, and the third reads the result.
TEST_P(RefusedFileTest, ReadsAsEmptyAndIsKeptUntilTheNextWrite) {
    TempDir tmp;
    const auto file = tmp.path() / "store.txt";
    WriteFile(file, GetParam().contents);
    {
        ScopedLogCapture log;
        KeyValueStore store(tmp.path());
        // Has to be an ASSERT, because the following lines index lines()[0].
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
        EXPECT_TRUE(log.Contains(file.string())) << log.lines()[0].text;
        EXPECT_TRUE(log.Contains(GetParam().problem)) << log.lines()[0].text;
        EXPECT_FALSE(store.HasKey("_best"));
        EXPECT_EQ(store.GetInt("_best", 3), 3);
        EXPECT_TRUE(store.Save());  // nothing changed: nothing written
    }
    EXPECT_EQ(ReadFile(file), GetParam().contents);

    {
        ScopedLogCapture log;  // the refusal is told again
        KeyValueStore store(tmp.path());
        store.SetInt("_best", 9);
        // The one line is the refusal at load; the save that follows adds no warning of its own.
        EXPECT_EQ(log.lines().size(), 1u);
    }
    ScopedLogCapture log;
    EXPECT_EQ(KeyValueStore(tmp.path()).GetInt("_best"), 9);
    EXPECT_EQ(log.lines().size(), 0u);
    // The refused bytes live on under a second name, so the write took over store.txt without
    // losing them.
    EXPECT_EQ(ReadFile(tmp.path() / "store.txt.refused"), GetParam().contents);
}

// The two range cases lie just one past INT_MAX and INT_MIN. CutMidLine lacks only the final
// newline and still counts as cut short. Newer contains a line without "=", yet the version must
// be what is reported, so the version has to be judged before the lines.
INSTANTIATE_TEST_SUITE_P(
    KeyValueStore, RefusedFileTest,
    ::testing::Values(
        RefusedCase{"Empty", "", "empty file"},
        RefusedCase{"Binary", std::string("\x00\xff\x13garbage\n", 11), "not a deskbound store"},
        RefusedCase{"NoHeader", "_best=7\nend\n", "not a deskbound store"},
        RefusedCase{"BadVersion", "deskbound-store x\n_best=7\nend\n", "bad format version"},
        RefusedCase{"CutMidLine", "deskbound-store 1\n_best=7\nend", "cut short"},
        RefusedCase{"CutAtLine", "deskbound-store 1\n_best=7\n", "cut short"},
        RefusedCase{"TooBig", "deskbound-store 1\n_best=2147483648\nend\n",
                    "line 2: value out of range"},
        RefusedCase{"TooSmall", "deskbound-store 1\n_best=-2147483649\nend\n",
                    "value out of range"},
        RefusedCase{"NotANumber", "deskbound-store 1\n_best=7x\nend\n",
                    "line 2: value is not an integer"},
        RefusedCase{"EmptyValue", "deskbound-store 1\n_best=\nend\n", "value is not an integer"},
        RefusedCase{"NoEquals", "deskbound-store 1\n_best\nend\n", "expected key=value"},
        RefusedCase{"BadEscape", "deskbound-store 1\n%4=1\nend\n", "badly escaped key"},
        RefusedCase{"RawSpaceInKey", "deskbound-store 1\na b=1\nend\n", "badly escaped key"},
        RefusedCase{"Twice", "deskbound-store 1\na=1\na=2\nend\n", "line 3: key stored twice"},
        RefusedCase{"AfterEnd", "deskbound-store 1\na=1\nend\nb=2\n", "text after the end line"},
        RefusedCase{"Newer", "deskbound-store 2\n_best=7\nfuture stuff\nend\n", "newer version"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyValueStore, UnreadableFileIsRefusedToo) {
    TempDir tmp;
    // A directory under the file's name makes the read itself fail, rather than the parsing.
    std::filesystem::create_directory(tmp.path() / "store.txt");  // not a file
    ScopedLogCapture log;
    KeyValueStore store(tmp.path());
    ASSERT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains("cannot read"));
    EXPECT_FALSE(store.HasKey("_best"));
}

// Old value 1 stored; the store then saves 2 with a fault at each operation
// of the save in turn.
class SaveFaultTest : public ::testing::TestWithParam<FaultyFileSystem::Mode> {
protected:
    static constexpr const char* kDir = "/data/deskbound";

    // The fault test also calls this by hand before each round, so it must replace the whole disk
    // and leave nothing from the round before.
    void SetUp() override {
        disk_ = MemoryFileSystem();
        // This file has to count as durable from the start, since rounds that fail early expect it
        // to survive Crash().
        disk_.SetStoredFile(std::string(kDir) + "/store.txt",
                            KeyValueStore::Serialize({{"_best", 1}, {"keep", 5}}));
    }

    // Reads the store as a new process would after a power cut.
    std::map<std::string, int, std::less<>> AfterCrash() {
        // Crash comes before the load, and the store uses disk_ directly, so no fault can disturb
        // the check. The default of -1 tells a lost key from a stored one.
        disk_.Crash();
        ScopedLogCapture log;
        KeyValueStore store(kDir, disk_);
        EXPECT_EQ(log.lines().size(), 0u) << "the file was damaged: " << log.lines()[0].text;
        return {{"_best", store.GetInt("_best", -1)}, {"keep", store.GetInt("keep", -1)}};
    }

    MemoryFileSystem disk_;
};

TEST_P(SaveFaultTest, EveryStepLeavesTheOldOrTheNewValueNeverDamage) {
    const FaultyFileSystem::Mode mode = GetParam();
    // A clean run to count the save's operations.
    std::size_t operations = 0;
    {
        MemoryFileSystem scratch;
        FaultyFileSystem counting(scratch);
        KeyValueStore store(kDir, counting);
        // The constructor reads the file first; resetting here leaves only the operations of the
        // save in the count.
        counting.ResetCount();
        store.SetInt("_best", 2);
        operations = counting.count();
        EXPECT_EQ(counting.operations(),
                  (std::vector<std::string>{"mkdir", "create", "write", "flush", "close", "rename",
                                            "flush dir"}));
    }

    // With the seven operations listed above, fault runs from 0 (mkdir) to 6 (flush dir), and 5 is
    // the rename.
    for (std::size_t fault = 0; fault < operations; ++fault) {
        SCOPED_TRACE(testing::Message() << "fault at operation " << fault);
        SetUp();
        FaultyFileSystem faulty(disk_);
        KeyValueStore store(kDir, faulty);
        // Loading has already used the file system, so without the reset index 0 would not be the
        // mkdir of the save.
        faulty.ResetCount();
        faulty.FaultAt(fault, mode);
        {
            ScopedLogCapture log;
            store.SetInt("_best", 2);
            EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
            EXPECT_TRUE(log.Contains("/data/deskbound/store.txt"));
        }
        EXPECT_EQ(store.GetInt("_best"), 2);  // kept in memory for this run

        if (mode == FaultyFileSystem::Mode::Fail) {
            // Still running: what is on the disk now is old or new...
            disk_.Crash();
            {
                std::string contents;
                // Read gives a false result on success, hence ASSERT_FALSE.
                ASSERT_FALSE(disk_.Read(std::string(kDir) + "/store.txt", contents, 1 << 20));
                EXPECT_TRUE(contents == KeyValueStore::Serialize({{"_best", 1}, {"keep", 5}}) ||
                            contents == KeyValueStore::Serialize({{"_best", 2}, {"keep", 5}}))
                    << contents;
            }
            // ...and the next save, once the disk behaves, stores the new value
            // and cleans up.
            faulty.NoFault();
            // No value is set again here, so this works only if the failed save left the store
            // marked as changed; otherwise Save() would return true and write nothing.
            EXPECT_TRUE(store.Save());
            // No temporary file from the failed attempt may remain beside the store.
            EXPECT_EQ(disk_.Files(), std::set<std::string>{"/data/deskbound/store.txt"});
            const auto after = AfterCrash();
            EXPECT_EQ(after.at("_best"), 2);
            EXPECT_EQ(after.at("keep"), 5);
        } else {
            // The process died inside the save: the save never completed, so
            // after the power cut the old file is there, whole.
            const auto after = AfterCrash();
            // Holds for the last step too: the rename is done by then, but its directory entry was
            // not flushed, so the crash brings the old file back.
            EXPECT_EQ(after.at("_best"), 1);
            EXPECT_EQ(after.at("keep"), 5);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(KeyValueStore, SaveFaultTest,
                         ::testing::Values(FaultyFileSystem::Mode::Fail,
                                           FaultyFileSystem::Mode::Stop),
                         [](const auto& info) {
                             return info.param == FaultyFileSystem::Mode::Fail ? "Fail" : "Stop";
                         });

TEST(KeyValueStore, CompletedSaveSurvivesAPowerCut) {
    MemoryFileSystem disk;
    // The store is gone at the end of this statement and Save() is never called, so SetInt alone
    // must have made the value durable.
    KeyValueStore("/d", disk).SetInt("_best", 4);
    disk.Crash();
    EXPECT_EQ(KeyValueStore("/d", disk).GetInt("_best"), 4);
}

TEST(KeyValueStore, FailedStepsOnTheRealDiskKeepTheOldFile) {
    TempDir tmp;
    const auto file = tmp.path() / "store.txt";
    KeyValueStore(tmp.path()).SetInt("_best", 1);
    const std::string before = ReadFile(file);
    PosixFileSystem posix;
    FaultyFileSystem faulty(posix);
    // Stops at index 5, the rename. A failed directory flush comes after it, when store.txt
    // already holds the new value and could not equal the old contents.
    for (std::size_t fault = 0; fault < 6; ++fault) {  // up to the rename
        SCOPED_TRACE(testing::Message() << "fault at operation " << fault);
        // A new store each round loads 1 from the file again, so setting 2 is a real change every
        // time.
        KeyValueStore store(tmp.path(), faulty);
        faulty.ResetCount();
        faulty.FaultAt(fault, FaultyFileSystem::Mode::Fail);
        ScopedLogCapture log;
        store.SetInt("_best", 2);
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
        EXPECT_EQ(ReadFile(file), before);
        // Even a failed save has to clear away its own temporary file.
        EXPECT_EQ(FilesIn(tmp.path()), std::set<std::string>{"store.txt"});
    }
}

TEST(KeyValueStore, SaveIntoAPathThatIsAFileFailsWithAWarning) {
    TempDir tmp;
    // A plain file stands where the store needs a directory.
    WriteFile(tmp.path() / "blocker", "x");
    ScopedLogCapture log;
    KeyValueStore store(tmp.path() / "blocker");
    // Drops anything logged while loading, so the count below covers the save alone.
    log.Clear();
    store.SetInt("a", 1);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains("could not save"));
    EXPECT_EQ(store.GetInt("a"), 1);
    EXPECT_FALSE(store.Save());
}

}  // namespace
}  // namespace engine
