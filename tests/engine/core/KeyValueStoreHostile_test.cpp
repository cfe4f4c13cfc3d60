// The store against what a careless user, another game or an attacker leaves
// in its folder: links, FIFOs, earlier refused copies, other writers.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "FaultyFileSystem.h"
#include "TempDir.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/MemoryFileSystem.h"
#include "engine/core/PosixFileSystem.h"
#include "engine/core/ScopedLogCapture.h"

namespace engine {
namespace {

using testing_support::FaultyFileSystem;
using testing_support::TempDir;

constexpr const char* kDir = "/data/deskbound";
const std::string kFile = std::string(kDir) + "/store.txt";
// Made by the store's own serializer, so the old file stays valid if the text format changes.
const std::string kOld = KeyValueStore::Serialize({{"_best", 1}});
// Lacks the closing "end" line, so loading refuses it although its one value looks readable.
const std::string kDamaged = "deskbound-store 1\n_best=7\n";

// Reads the store as another process would; fails the test on any warning.
std::map<std::string, int, std::less<>> ReadBack(MemoryFileSystem& disk) {
    ScopedLogCapture log;
    const KeyValueStore store(kDir, disk);
    // The message is evaluated only when the check fails, so lines()[0] is not touched while the
    // list is empty.
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0].text;
    std::map<std::string, int, std::less<>> values;
    for (const char* key : {"_best", "a", "b"}) {
        // Missing keys are left out instead of read as a default, so callers can test for them
        // with count, and at() throws when a value was lost.
        if (store.HasKey(key)) values[key] = store.GetInt(key);
    }
    return values;
}

// One scenario in two steps that share a disk: plant prepares it, then playAndCheck runs stores on
// it and holds the assertions.
struct StoreCase {
    const char* name;
    std::function<void(MemoryFileSystem&)> plant;  // what is in the folder before the game
    // Plays the game's part and checks what it must leave behind.
    std::function<void(MemoryFileSystem&)> playAndCheck;
};

TEST(KeyValueStoreHostile, EachCaseLeavesTheStoreAndTheUsersFilesAsTheyShouldBe) {
    const StoreCase cases[] = {
        {"a file planted at the old fixed temporary name is never written",
         [](MemoryFileSystem& disk) {
             disk.SetStoredFile(kFile, kOld);
             disk.SetStoredFile(kFile + ".tmp", "the link's target");
         },
         [](MemoryFileSystem& disk) {
             // The store is a temporary that is gone after this statement. SetInt saves by itself,
             // so no call to Save is needed.
             KeyValueStore(kDir, disk).SetInt("_best", 2);
             EXPECT_EQ(disk.Contents(kFile + ".tmp"), "the link's target");
             EXPECT_EQ(ReadBack(disk).at("_best"), 2);
             // Comparing the whole set of names also shows that the save left no temporary file
             // under another name.
             EXPECT_EQ(disk.Files(), (std::set<std::string>{kFile, kFile + ".tmp"}));
         }},
        {"a FIFO or device in place of the store is refused at once and kept",
         [](MemoryFileSystem& disk) { disk.SetSpecialFile(kFile); },
         [](MemoryFileSystem& disk) {
             ScopedLogCapture log;
             KeyValueStore store(kDir, disk);
             ASSERT_EQ(log.Count(LogLevel::Warning), 1u);
             EXPECT_TRUE(log.Contains("not a regular file")) << log.lines()[0].text;
             // The first save moves the refused file aside and puts a regular file in its place,
             // so the player can go on saving.
             store.SetInt("_best", 3);
             EXPECT_EQ(ReadBack(disk).at("_best"), 3);
             EXPECT_TRUE(disk.Files().count(kFile + ".refused"));
         }},
        {"a second refusal keeps the first refused copy",
         [](MemoryFileSystem& disk) {
             // Both ".refused" and ".refused.2" are taken, so the next copy must go to
             // ".refused.3" without replacing either.
             disk.SetStoredFile(kFile + ".refused", "first damaged copy");
             disk.SetStoredFile(kFile + ".refused.2", "second damaged copy");
             disk.SetStoredFile(kFile, kDamaged);
         },
         [](MemoryFileSystem& disk) {
             ScopedLogCapture quiet;
             KeyValueStore(kDir, disk).SetInt("_best", 4);
             EXPECT_EQ(disk.Contents(kFile + ".refused"), "first damaged copy");
             EXPECT_EQ(disk.Contents(kFile + ".refused.2"), "second damaged copy");
             EXPECT_EQ(disk.Contents(kFile + ".refused.3"), kDamaged);
             EXPECT_EQ(ReadBack(disk).at("_best"), 4);
         }},
        {"two writers never share a temporary file and a reader always finds a whole file",
         [](MemoryFileSystem& disk) { disk.SetStoredFile(kFile, kOld); },
         [](MemoryFileSystem& disk) {
             // Game B saves whole in the middle of each step of game A's save.
             for (std::size_t at = 0; at < 7; ++at) {
                 SCOPED_TRACE(testing::Message() << "B saves before A's operation " << at);
                 // Puts back the old file, since the round before left one with a or b in it.
                 disk.SetStoredFile(kFile, kOld);
                 FaultyFileSystem watched(disk);
                 KeyValueStore a(kDir, watched);
                 // Both stores load before either saves, so neither knows the other's value.
                 // Whichever renames last replaces the file with its own view.
                 KeyValueStore b(kDir, disk);
                 watched.ResetCount();
                 // B writes to the disk directly, so its operations are not counted as A's and do
                 // not call this hook again.
                 watched.BeforeEach([&](std::size_t index, const std::string&) {
                     // Read before B's save at this step, so the reader sees the disk exactly as
                     // A's previous operation left it.
                     const auto seen = ReadBack(disk);
                     EXPECT_TRUE(seen.count("_best")) << "the store file was missing or empty";
                     if (index == at) b.SetInt("b", 20);
                 });
                 ScopedLogCapture log;
                 a.SetInt("a", 10);
                 watched.BeforeEach({});
                 EXPECT_TRUE(log.lines().empty()) << log.lines()[0].text;
                 EXPECT_TRUE(a.saved());
                 EXPECT_TRUE(b.saved());
                 // The last rename wins, whole: A's values without B's, or the
                 // reverse when B renamed after A (before A's directory flush).
                 const bool aRenamedLast = at <= 5;
                 // With at = 5, B renames first and A's rename then replaces its file, leaving a.
                 // With at = 6, A has already renamed, so B's file is the last and leaves b.
                 const auto after = ReadBack(disk);
                 EXPECT_EQ(after.count("a"), aRenamedLast ? 1u : 0u);
                 EXPECT_EQ(after.count("b"), aRenamedLast ? 0u : 1u);
                 EXPECT_EQ(disk.Files(), std::set<std::string>{kFile});
             }
         }},
        {"a failed save is told by the store until a later one succeeds",
         [](MemoryFileSystem& disk) { disk.SetStoredFile(kFile, kOld); },
         [](MemoryFileSystem& disk) {
             FaultyFileSystem faulty(disk);
             KeyValueStore store(kDir, faulty);
             // A store that has loaded its file and not yet saved counts as saved.
             EXPECT_TRUE(store.saved());
             faulty.ResetCount();
             faulty.FaultAt(2, FaultyFileSystem::Mode::Fail);  // the write
             {
                 ScopedLogCapture log;
                 store.SetInt("_best", 5);
             }
             EXPECT_FALSE(store.saved());
             EXPECT_NE(store.lastSaveError().find("writing failed"), std::string::npos)
                 << store.lastSaveError();
             // The write failed on the temporary file, before any rename, so a reader still finds
             // 1 while the store in memory holds 5.
             EXPECT_EQ(ReadBack(disk).at("_best"), 1);
             faulty.NoFault();
             // No new SetInt is needed: the value from the failed save is still in memory and goes
             // out with this one.
             EXPECT_TRUE(store.Save());
             EXPECT_TRUE(store.saved());
             EXPECT_EQ(ReadBack(disk).at("_best"), 5);
         }},
    };
    for (const StoreCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh disk for each case, so the files planted for one cannot affect the next.
        MemoryFileSystem disk;
        c.plant(disk);
        c.playAndCheck(disk);
    }
}

// Follows links, and gives an empty string for a file that cannot be opened, which then fails the
// comparison with the expected text.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(KeyValueStoreHostile, APlantedLinkIsNeverWrittenThroughOnTheRealDisk) {
    TempDir tmp;
    const auto victim = tmp.path() / "victim";
    std::ofstream(victim) << "precious";
    const auto file = tmp.path() / "store.txt";
    // Opening this name for plain writing would follow the link and overwrite the victim.
    std::filesystem::create_symlink(victim, file.string() + ".tmp");
    // Its target does not exist, so a careless create would make a new file at the far end of the
    // link.
    std::filesystem::create_symlink(tmp.path() / "nowhere", file.string() + ".dangling");

    // The file layer refuses any link, live or dangling, as a new file.
    PosixFileSystem posix;
    for (const char* name : {".tmp", ".dangling"}) {
        std::unique_ptr<FileSystem::OutputFile> out;
        EXPECT_EQ(posix.CreateNew(file.string() + name, out), std::errc::file_exists) << name;
        // The output stays empty on failure, so there is no file a caller could write to by
        // mistake.
        EXPECT_FALSE(out);
    }
    EXPECT_FALSE(std::filesystem::exists(tmp.path() / "nowhere"));

    ScopedLogCapture log;
    KeyValueStore(tmp.path()).SetInt("_best", 6);
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0].text;
    EXPECT_EQ(ReadFile(victim), "precious");
    // The link must be neither followed nor removed or replaced: it is not the store's file.
    EXPECT_TRUE(std::filesystem::is_symlink(file.string() + ".tmp"));
    // Had the save written through a link and then renamed it, the store file itself would now be
    // a link.
    EXPECT_FALSE(std::filesystem::is_symlink(file));
    EXPECT_EQ(KeyValueStore(tmp.path()).GetInt("_best"), 6);
}

// Runs body in a child process and waits at most `limit` for it; true when
// it ended by itself with status 0.
bool InChildWithin(std::chrono::milliseconds limit, const std::function<int()>& body) {
    const pid_t child = ::fork();
    // The child leaves through _exit, so it does not return into the test runner or run its exit
    // handlers. The kernel kills it if the parent dies first.
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::_exit(body());
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child still runs and its pid once it has ended,
    // with status filled in.
    while (::waitpid(child, &status, WNOHANG) == 0) {
        // A blocked child would not end by itself. It is killed and then waited for, so that no
        // zombie process remains.
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The exit code means something only after a normal exit, so a child ended by a signal counts
    // as a failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(KeyValueStoreHostile, AFifoInPlaceOfTheStoreNeverBlocksTheGame) {
    TempDir tmp;
    // Nobody opens the other end, so a plain blocking open of this path would wait forever.
    ASSERT_EQ(::mkfifo((tmp.path() / "store.txt").c_str(), 0600), 0);
    // Run in a child because a store that blocks here would otherwise hang the whole test program.
    EXPECT_TRUE(InChildWithin(std::chrono::seconds(10), [&] {
        ScopedLogCapture log;
        KeyValueStore store(tmp.path());
        store.SetInt("_best", 1);
        // Failed assertions in the child would not reach the parent, so the exit status carries
        // the verdict. The count covers loading and saving together: the refusal warns once and
        // the save adds no warning.
        return log.Count(LogLevel::Warning) == 1 && log.Contains("not a regular file") ? 0 : 1;
    })) << "the store blocked on the FIFO, or did not refuse it";
    // Still a FIFO under its new name, which shows it was moved and not read and copied.
    EXPECT_EQ(std::filesystem::status(tmp.path() / "store.txt.refused").type(),
              std::filesystem::file_type::fifo);
    // Read by a new store in the parent, so the value can have come only from the file the child
    // saved.
    EXPECT_EQ(KeyValueStore(tmp.path()).GetInt("_best"), 1);
}

TEST(KeyValueStoreHostile, TwoWriterProcessesNeverLeaveAReaderWithoutAWholeFile) {
    TempDir tmp;
    const auto dir = tmp.path();
    // Gives the file a key that both writers load and write back, so a reader that misses _best
    // did not get a whole file.
    KeyValueStore(dir).SetInt("_best", 0);
    const auto writer = [&dir](const char* key) {
        // The key is copied because it is a parameter of the outer lambda and gone when the inner
        // one runs; dir outlives both.
        return [&dir, key] {
            ScopedLogCapture log;
            KeyValueStore store(dir);
            // Each SetInt is a full save, so the two writers replace the file up to 600 times
            // while the parent reads.
            for (int i = 1; i <= 300; ++i) store.SetInt(key, i);
            return log.lines().empty() && store.saved() ? 0 : 1;
        };
    };
    std::vector<pid_t> children;
    for (const char* key : {"a", "b"}) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::_exit(writer(key)());
        }
        children.push_back(child);
    }

    // Poll while they write: every read must find a whole file.
    int reads = 0;
    int bad = 0;
    std::string firstBad;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::size_t running = children.size();
    // Here -1 marks a writer that has not been waited for yet; the status of an ended process does
    // not take that value.
    std::vector<int> statuses(children.size(), -1);
    while (running > 0 && std::chrono::steady_clock::now() < deadline) {
        // A new capture for each read, so one bad read does not make the following ones count as
        // bad.
        ScopedLogCapture log;
        const KeyValueStore store(dir);
        ++reads;
        // A damaged file shows as a warning, while a missing one is silent and shows only as a
        // missing key, so both are tested.
        if (!log.lines().empty() || !store.HasKey("_best")) {
            if (bad++ == 0) firstBad = log.lines().empty() ? "no file" : log.lines()[0].text;
        }
        for (std::size_t i = 0; i < children.size(); ++i) {
            // A child can be waited for only once; asking again would give an error instead of its
            // status.
            if (statuses[i] != -1) continue;
            int status = 0;
            if (::waitpid(children[i], &status, WNOHANG) == children[i]) {
                statuses[i] = status;
                --running;
            }
        }
    }
    // Finds work only when the deadline ended the loop. Writers still running are killed and
    // waited for, so none goes on writing into the folder.
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (statuses[i] != -1) continue;
        ::kill(children[i], SIGKILL);
        ::waitpid(children[i], &statuses[i], 0);
        ADD_FAILURE() << "writer " << i << " did not finish in time";
    }
    for (int status : statuses) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "a writer warned or could not save";
    }
    EXPECT_EQ(bad, 0) << bad << " of " << reads << " reads failed, first: " << firstBad;
    // Guards against an empty success: if the writers had finished before the polling got going,
    // no bad reads would prove nothing.
    EXPECT_GT(reads, 10);
    // Nothing left behind but the store itself.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        // A leftover temporary file or a refused copy from either writer would show up here.
        EXPECT_EQ(entry.path().filename(), "store.txt");
    }
}

}  // namespace
}  // namespace engine
