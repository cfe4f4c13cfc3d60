// A writer killed at random moments on the real disk, read back each time.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "TempDir.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/ScopedLogCapture.h"

namespace engine {
namespace {

using testing_support::TempDir;

// make test keeps it short; DESKBOUND_KILL_RUNS=1000 gives the full figure.
int KillRuns() {
    if (const char* v = std::getenv("DESKBOUND_KILL_RUNS"); v && *v) {
        const int n = std::atoi(v);
        if (n > 0) return n;
    }
    return 100;
}

// The child: from `first` on, announces each value on `announce` and then
// stores it twice (two saves), under "counter" and then "mirror", until it is
// killed. Never returns.
[[noreturn]] void WriteUntilKilled(const std::filesystem::path& dir, int first, int announce) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // no orphan if the test itself dies
    ScopedLogCapture quiet;
    KeyValueStore store(dir);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (int value = first; std::chrono::steady_clock::now() < deadline; ++value) {
        if (::write(announce, &value, sizeof value) != sizeof value) break;
        store.SetInt("counter", value);
        store.SetInt("mirror", value);
    }
    ::_exit(0);
}

// The highest value the child announced before it died, or `none`.
int LastAnnounced(int fd, int none) {
    int last = none;
    int value = 0;
    while (::read(fd, &value, sizeof value) == sizeof value) last = std::max(last, value);
    return last;
}

TEST(KeyValueStoreKill, AKilledWriterLeavesAValidValueEveryTime) {
    TempDir tmp;
    const std::filesystem::path dir = tmp.path() / "deskbound";
    const int runs = KillRuns();
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayUs(0, 20000);
    SCOPED_TRACE(testing::Message() << "seed " << seed);

    // What the store held before the current run; -1 while there is no file.
    int stored = -1;
    int storedMirror = -1;
    int valid = 0;
    int advanced = 0;  // runs in which the child's writes reached the file
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE(testing::Message() << "run " << run);
        const int first = stored + 1;
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            WriteUntilKilled(dir, first, fds[1]);
        }
        ::close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended on its own";
        const int announced = LastAnnounced(fds[0], stored);
        ::close(fds[0]);

        ScopedLogCapture log;
        const KeyValueStore store(dir);
        ASSERT_TRUE(log.lines().empty()) << "the file was damaged: " << log.lines()[0].text;
        const int counter = store.GetInt("counter", -1);
        const int mirror = store.GetInt("mirror", -1);
        // The old file, or one whole save of the child: its counter is a
        // value it announced and its mirror that value or the one before.
        const bool old = counter == stored && mirror == storedMirror;
        const bool saved = counter >= first && counter <= announced &&
                           (mirror == counter || (mirror == counter - 1 && counter > first) ||
                            (mirror == storedMirror && counter == first));
        ASSERT_TRUE(old || saved) << "before: counter " << stored << ", mirror " << storedMirror
                                  << "; after: counter " << counter << ", mirror " << mirror
                                  << "; last announced " << announced;
        ASSERT_FALSE(std::filesystem::exists(dir / "store.txt.refused"));
        if (!old) ++advanced;
        stored = counter;
        storedMirror = mirror;
        ++valid;
    }
    EXPECT_EQ(valid, runs);
    // Otherwise the kills all fell before the first save and proved nothing.
    EXPECT_GT(advanced, runs / 4);
    RecordProperty("runs", runs);
    RecordProperty("valid", valid);
    RecordProperty("advanced", advanced);
    std::printf("kill test: %d of %d runs read a valid value (%d with new values)\n", valid, runs,
                advanced);
}

}  // namespace
}  // namespace engine
