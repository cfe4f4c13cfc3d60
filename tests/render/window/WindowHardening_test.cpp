// The windowed game where there is no display to show it, or its picture
// cannot be written: one line of its own and the right status, nothing else.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/sdl/WindowedApp.h"
#include "tests/engine/core/TempDir.h"
#include "tests/engine/render/window/XvfbDisplay.h"

namespace {

using engine::testing_support::TempDir;

// The display is constructed on the first call and shared by later ones; a caller that doesn't
// need it should not call this.
XvfbDisplay& Display() {
    static XvfbDisplay display;
    return display;
}

// The four settings go in as plain arguments, so the test leaves its own process environment alone
// and the rows can run in any order.
TEST(WindowHardening, SdlFallbacksThatDrawNowhereCountAsNoDisplay) {
    struct Case {
        const char* asked;    // $SDL_VIDEODRIVER
        const char* x11;      // $DISPLAY
        const char* wayland;  // $WAYLAND_DISPLAY
        const char* driver;   // what SDL started; empty before the start
        const char* reason;   // a part of the reason, or empty for "a display is there"
    };
    // Asking for a fallback by name excuses that fallback alone: "offscreen" asked and started
    // gives no reason, while "x11" asked and offscreen started still gives one, even with DISPLAY
    // set to ":0".
    const Case cases[] = {
        {"", "", "", "", "no display found (DISPLAY and WAYLAND_DISPLAY are unset)"},
        {"", ":0", "", "", ""},
        {"", ":0", "", "x11", ""},
        {"", "", "wayland-0", "wayland", ""},
        // A display named but not there, and SDL went on down its list.
        {"", ":99", "", "offscreen", "only its offscreen driver"},
        {"", ":99", "wayland-9", "dummy", "only its dummy driver"},
        // Asked for by name: a test or a tool wants exactly that.
        {"offscreen", "", "", "", ""},
        {"offscreen", "", "", "offscreen", ""},
        {"x11", ":0", "", "offscreen", "only its offscreen driver"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "SDL_VIDEODRIVER=" << c.asked << " DISPLAY=" << c.x11
                     << " WAYLAND_DISPLAY=" << c.wayland << " driver=" << c.driver);
        const std::string why =
            engine::WindowedApp::NoDisplayReason(c.asked, c.x11, c.wayland, c.driver);
        // An empty expectation needs its own branch: find("") succeeds at position 0 of any
        // string, so the substring check would pass whatever reason came back.
        if (*c.reason == '\0') {
            EXPECT_EQ(why, "");
        } else {
            EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        }
    }
}

// The result of one run. A status of -1 means that the process did not exit by itself, for
// instance because a signal ended it; no row of the table expects that value.
struct GameRun {
    int status = -1;
    std::string err;
};

// Gives an empty string for a file that can't be opened as well as for an empty one, so callers
// that must tell these apart need a check of their own.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The game's binary in a window, with the environment changed as given
// (nullopt: unset), killed after a minute.
GameRun RunGame(const std::vector<std::string>& args,
                const std::map<std::string, std::optional<std::string>>& env,
                const std::filesystem::path& scratch) {
    // Owns the text that argv points into, and so must not grow or change once the pointers are
    // taken. The arguments are copied because execv wants non-const char pointers.
    std::vector<std::string> store = {DESKBOUND_BINARY};
    store.insert(store.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : store) argv.push_back(a.data());
    // execv finds the end of the list by this null pointer.
    argv.push_back(nullptr);
    const auto errPath = scratch / "stderr.txt";
    // The environment and the redirections are changed after the fork, in the child, so nothing
    // leaks into the test process or the next case.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Under the sanitizers: the display and sound libraries' own leaks at
        // exit are not the game's (the in-process tests check the game's).
        const char* asan = std::getenv("ASAN_OPTIONS");
        ::setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
        // These come after the sanitizer setting, so a case could replace that too. A value that
        // is present but empty still sets the variable; nullopt removes it.
        for (const auto& [name, value] : env) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
        const int null = ::open("/dev/null", O_WRONLY);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // A failed setup leaves through _exit, which skips the exit handlers and static
        // destructors copied from the test process, the shared display's among them. The 127
        // matches no expected status, so it shows up as a failed case.
        if (null < 0 || err < 0 || ::dup2(null, STDOUT_FILENO) < 0 ||
            ::dup2(err, STDERR_FILENO) < 0) {
            ::_exit(127);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    GameRun r;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // With WNOHANG, waitpid returns 0 while the child still runs, and the loop looks again every 5
    // ms. Once the child has ended, the same call reaps it and fills in status.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "the game was still running after a minute";
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            // The blocking waitpid just before has already reaped the killed child, so the loop
            // must not wait for it again.
            break;
        }
        ::usleep(5000);
    }
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Read after the child has been reaped, when all that it wrote to stderr is in the file.
    r.err = ReadAll(errPath);
    return r;
}

std::vector<std::string> RunnerLines(const std::string& err) {
    std::vector<std::string> out;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);) {
        // rfind with position 0 tests for a prefix: "deskbound: text" is kept, while a library's
        // warning that has "deskbound:" further along is dropped.
        if (line.rfind("deskbound:", 0) == 0) out.push_back(line);
    }
    return out;
}

// Replaces what the file held. The parent folder must exist already, and the stream is closed on
// return, so a game started afterwards sees the whole text.
void WriteAll(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A copy of the data folder in dir/data whose game is lost within seconds:
// the loss saves the player's best.
void QuickLoss(const std::filesystem::path& dir) {
    // The copy has to come first: without an overwrite option, fs::copy fails on a file that is
    // already there. The stats file is then replaced as a whole, not merged, so it holds just the
    // four fields below.
    std::filesystem::copy(DESKBOUND_TEST_DATA_DIR, dir / "data",
                          std::filesystem::copy_options::recursive);
    WriteAll(dir / "data" / "game_stats.json",
             R"({"DayDurationInSeconds": 1, "InitialMoney": -100, "MaxDaysWithNegativeMoney": 1,)"
             R"( "OfficeInitialSize": 3})");
}

// Each row gets a fresh folder, plants its files there, runs the game once and then checks the
// exit status, the protected file and the runner's lines on stderr, in that order.
TEST(WindowHardening, EachCaseGivesOneLineOfItsOwnAndItsStatus) {
    struct Case {
        const char* name;
        std::vector<std::string> args;  // "{dir}" stands for the case's folder
        std::map<std::string, std::optional<std::string>> env;
        // False in the rows that expect status 1 or 2, which must come out the same on a machine
        // with no display; the rows that expect 0 or 3 need a window.
        bool needsDisplay;
        int status;
        // Matched as a part of the line, after "{dir}" has been filled in as in the arguments.
        const char* mentions;  // the one runner line; empty: there is none
        bool onlyLine;         // stderr holds that line and nothing else
        std::function<void(const std::filesystem::path&)> plant = nullptr;
        const char* untouched = nullptr;  // a file under the folder that must stay as it was
    };
    namespace fs = std::filesystem;
    // The folder is made here because the game has not run yet. The path matches the --store-dir
    // that the loop passes to each run.
    const auto store = [](const fs::path& dir) {
        fs::create_directories(dir / "store");
        WriteAll(dir / "store" / "store.txt", "deskbound-store 1\n_best=5\nend\n");
    };
    const auto data = [](const fs::path& dir) {
        fs::copy(DESKBOUND_TEST_DATA_DIR, dir / "data", fs::copy_options::recursive);
    };
    const std::optional<std::string> unset;
    const Case cases[] = {
        {"no display at all",
         {},
         {{"DISPLAY", unset}, {"WAYLAND_DISPLAY", unset}, {"SDL_VIDEODRIVER", unset}},
         false,
         1,
         "cannot open a window: no display found",
         true},
        {"a display named but not there",
         {},
         {{"DISPLAY", ":9999"}, {"WAYLAND_DISPLAY", unset}, {"SDL_VIDEODRIVER", unset}},
         false,
         1,
         "no display at DISPLAY=:9999",
         true},
        {"a screenshot into a missing folder",
         {"--screenshot", "/nonexistent-dir/shot.png", "--frames", "2"},
         {},
         true,
         3,
         "screenshot /nonexistent-dir/shot.png: creating it failed",
         false},
        {"a screenshot on a full disk",
         {"--screenshot", "/dev/full", "--frames", "2"},
         {},
         true,
         3,
         "screenshot /dev/full: writing failed (No space left on device)",
         false},
        {"the start-up report asked for",
         {"--frames", "1", "--report-start-up"},
         {},
         true,
         0,
         "start-up: first frame ",
         false},
        {"--record over the store file",
         {"--record", "{dir}/store/store.txt", "--frames", "2"},
         {},
         false,
         2,
         "--record {dir}/store/store.txt is the store file; pick another file",
         true,
         store,
         "store/store.txt"},
        {"--record over a data file, through a link",
         {"--data", "{dir}/data", "--record", "{dir}/link", "--frames", "2"},
         {},
         false,
         2,
         "is the data file game_stats.json",
         true,
         [&](const fs::path& dir) {
             // The copy goes first, so that the link leads to an existing file. The command line
             // names just "link", so the clash shows only once the link is resolved.
             data(dir);
             fs::create_symlink(dir / "data" / "game_stats.json", dir / "link");
         },
         "data/game_stats.json"},
        {"--screenshot over the store file, by a hard link",
         {"--screenshot", "{dir}/hard", "--frames", "2"},
         {},
         false,
         2,
         "--screenshot {dir}/hard is the store file; pick another file",
         true,
         [&](const fs::path& dir) {
             // A hard link can't be made to a missing file, so the store is written first. Both
             // names then lead to one file, which comparing paths would not reveal.
             store(dir);
             fs::create_hard_link(dir / "store" / "store.txt", dir / "hard");
         },
         "store/store.txt"},
        {"--record over the trace",
         {"--trace", "{dir}/game.trace", "--record", "{dir}/./game.trace", "--frames", "2"},
         {},
         false,
         2,
         "is the --record file",
         true},
        {"a link planted as the last game is replaced, never written through",
         {"--frames", "2"},
         {},
         true,
         0,
         "",
         false,
         [&](const fs::path& dir) {
             store(dir);
             // Writing through the planted link would change this text, and the row's untouched
             // check would catch it.
             WriteAll(dir / "precious", "the player's own file\n");
             fs::create_symlink(dir / "precious", dir / "store" / "last-game.replay");
         },
         "precious"},
        {"a FIFO planted as the last game",
         {"--frames", "2"},
         {},
         true,
         3,
         "recording {dir}/store/last-game.replay: creating it failed (not a regular file)",
         false,
         [&](const fs::path& dir) {
             // Makes the store folder that the FIFO goes into. Opening a FIFO for writing normally
             // blocks until a reader comes, so a game that did so would hang until the one-minute
             // kill.
             store(dir);
             ::mkfifo((dir / "store" / "last-game.replay").c_str(), 0600);
         }},
        {"--record into a FIFO",
         {"--record", "{dir}/fifo", "--frames", "2"},
         {},
         true,
         3,
         "fifo: creating it failed (not a regular file)",
         false,
         [](const fs::path& dir) { ::mkfifo((dir / "fifo").c_str(), 0600); }},
        {"--record on a full disk",
         {"--record", "/dev/full", "--frames", "2"},
         {},
         true,
         3,
         "recording /dev/full: creating it failed (not a regular file)",
         false},
        {"--record into a folder",
         {"--record", "{dir}", "--frames", "2"},
         {},
         true,
         3,
         "creating it failed (not a regular file)",
         false},
        {"a data file linked to /dev/zero, and one that is a FIFO",
         {"--data", "{dir}/data", "--frames", "2"},
         {},
         true,
         0,
         "",
         false,
         [&](const fs::path& dir) {
             // /dev/zero never ends and a FIFO without a writer blocks its reader, so a game that
             // read either to the end would not finish. The row expects a normal exit and no
             // runner line.
             data(dir);
             fs::create_symlink("/dev/zero", dir / "data" / "zero.json");
             ::mkfifo((dir / "data" / "fifo.json").c_str(), 0600);
         }},
        {"a save that fails",
         {"--data", "{dir}/data", "--autoplay", "idle", "--frames", "600"},
         {},
         true,
         3,
         "",
         false,
         [](const fs::path& dir) {
             QuickLoss(dir);
             // Unreadable, and every name for keeping it aside taken.
             fs::create_directories(dir / "store");
             // Lacks the "deskbound-store 1" first line that the valid store above begins with.
             WriteAll(dir / "store" / "store.txt", "not a store\n");
             WriteAll(dir / "store" / "store.txt.refused", "");
             // With the unnumbered name above, this takes 1 + 999 = 1000 names, from ".refused" to
             // ".refused.1000".
             for (int n = 2; n <= 1000; ++n) {
                 WriteAll(dir / "store" / ("store.txt.refused." + std::to_string(n)), "");
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsDisplay && !Display().ok()) {
            // A plain message and continue, since GTEST_SKIP would leave the whole test and drop
            // the rows that need no display.
            std::printf("skipped (%s): %s\n", c.name, Display().reason().c_str());
            continue;
        }
        TempDir tmp;
        if (c.plant) c.plant(tmp.path());
        const auto inDir = [&tmp](std::string a) {
            if (const auto at = a.find("{dir}"); at != std::string::npos) {
                // Replaces the first "{dir}" (5 characters) and no later one, so a string may hold
                // it once: "{dir}/link" becomes the case's folder plus "/link".
                a.replace(at, 5, tmp.path().string());
            }
            return a;
        };
        std::vector<std::string> args;
        for (const std::string& a : c.args) args.push_back(inDir(a));
        args.insert(args.end(), {"--store-dir", (tmp.path() / "store").string(), "--seed", "3"});
        // Taken after planting and before the run; any later and a change made by the game would
        // go unseen.
        const std::string before = c.untouched ? ReadAll(tmp.path() / c.untouched) : "";
        const GameRun r = RunGame(args, c.env, tmp.path());
        EXPECT_EQ(r.status, c.status) << r.err;
        if (c.untouched) {
            // A missing file reads as "" both times and would pass the comparison below without
            // proving anything.
            EXPECT_FALSE(before.empty());
            EXPECT_EQ(ReadAll(tmp.path() / c.untouched), before) << c.untouched << " was written";
        }
        const std::vector<std::string> lines = RunnerLines(r.err);
        if (*c.mentions == '\0') {
            EXPECT_TRUE(lines.empty()) << r.err;
            continue;
        }
        // An ASSERT, because lines[0] below needs a line to be there. When it fails, the remaining
        // rows are not run.
        ASSERT_EQ(lines.size(), 1u) << r.err;
        EXPECT_NE(lines[0].find(inDir(c.mentions)), std::string::npos) << lines[0];
        if (c.onlyLine) {
            EXPECT_EQ(r.err, lines[0] + "\n") << "other output before or after it";
        }
    }
}

}  // namespace
