// Plays the real game in its window with real clicks (xdotool under Xvfb),
// then replays its recording headless: the two traces must be the same bytes.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/engine/render/window/XvfbDisplay.h"

// The tests run the game binary in its own process with a window, have it write a trace and a
// recording into a temporary folder, then run it again with --headless --replay on that recording
// and compare both trace files as whole strings. The fixture first copies the game data into that
// folder and edits the copy, so the played run and the replay load the same settings. One test
// drives the window from outside with mouse clicks and ends it by signal; the other lets
// command-line players do the pressing for a set number of frames. Environment changes made with
// setenv reach the game through environ or through the shell.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Built on the first call and shared by the tests of this process, so the display outlives each
// single test.
XvfbDisplay& Display() {
    static XvfbDisplay display;
    return display;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A command's standard output; empty when it failed.
std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
        // For a pipeline this is normally the last command's status, so a failure earlier in the
        // pipe shows only as missing output.
        if (::pclose(pipe) != 0) out.clear();
    }
    return out;
}

// Waits at most `limit` for the child; -1 when it had to be killed.
int WaitFor(pid_t pid, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        // WNOHANG returns 0 while the child still runs, which keeps the loop polling. A child that
        // died from a signal by itself also gives -1, so callers cannot tell that from a timeout.
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(50ms);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
}

class WindowReplay : public testing::Test {
protected:
    void SetUp() override {
        if (!Display().ok()) GTEST_SKIP() << Display().reason();
        if (std::system("command -v xdotool >/dev/null 2>&1") != 0) {
            GTEST_SKIP() << "xdotool is not installed (scripts/install-deps.sh has it)";
        }
        // The process id keeps test processes running at the same time out of each other's
        // folders; remove_all clears what an earlier process with the same id may have left.
        dir_ = fs::temp_directory_path() / ("deskbound-replay" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "store");
        // Two-second days and money to spare, so the clicks find a game going on.
        fs::copy(DESKBOUND_TEST_DATA_DIR, dir_ / "data", fs::copy_options::recursive);
        // Only the copy in the temporary folder is edited. The document is parsed completely into
        // memory before the same path is opened again for writing, which truncates it.
        std::ifstream in(dir_ / "data" / "game_stats.json");
        nlohmann::ordered_json stats = nlohmann::ordered_json::parse(in);
        stats["DayDurationInSeconds"] = 2;
        stats["InitialMoney"] = 5000;
        // The unnamed stream is flushed and closed at the end of this statement, before a test
        // starts the game.
        std::ofstream(dir_ / "data" / "game_stats.json") << stats.dump(4);
    }
    void TearDown() override {
        // A skipped SetUp still leads here, with dir_ empty if it stopped before choosing the
        // folder.
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    fs::path dir_;
};

TEST_F(WindowReplay, AWindowedGameReplaysHeadlessToTheSameTraceByteForByte) {
    const std::string data = (dir_ / "data").string();
    const std::string store = (dir_ / "store").string();
    const std::string windowTrace = (dir_ / "window.trace").string();
    const std::string recording = (dir_ / "game.replay").string();
    const std::string log = (dir_ / "window.log").string();
    const std::string binary = DESKBOUND_BINARY;

    // The display libraries' own one-off allocations are not the game's;
    // its leaks are checked headless.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Appended after the caller's own options, so those are kept and this setting, coming last,
    // wins.
    const std::string asan =
        std::string(getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "") + ":detect_leaks=0";
    setenv("ASAN_OPTIONS", asan.c_str(), 1);
    // The array holds bare pointers into the strings above, which must stay alive and unchanged
    // until posix_spawn returns; the null pointer ends the list.
    const char* argv[] = {binary.c_str(),    "--data",  data.c_str(),        "--store-dir",
                          store.c_str(),     "--trace", windowTrace.c_str(), "--record",
                          recording.c_str(), nullptr};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Must follow the open action: stderr becomes a copy of the stdout that already points at the
    // log.
    posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    pid_t game = 0;
    ASSERT_EQ(
        posix_spawn(&game, binary.c_str(), &files, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&files);

    // A player's clicks: Play, then a sweep over the office and the panels.
    // The window is found by its class, which a dock matches to the menu
    // entry's StartupWMClass: the desktop id.
    std::string appId = "^";
    // The class is searched as a regular expression, so dots are escaped and the ends anchored:
    // a.b becomes ^a\.b$ and cannot match a longer name.
    for (const char c : std::string(DESKBOUND_APP_ID))
        appId += c == '.' ? "\\." : std::string(1, c);
    // The --sync option waits until a window matches, and timeout bounds that wait to 60 seconds.
    // When it expires, head still succeeds with nothing to print, so the result is empty.
    const std::string window = Output("timeout 60 xdotool search --sync --onlyvisible --class '" +
                                      appId + "$' | head -n 1");
    if (window.empty()) {
        ::kill(game, SIGKILL);
        // Reaps the killed child before FAIL leaves the test.
        WaitFor(game, 5s);
        FAIL() << "no window appeared:\n" << ReadFile(log);
    }
    // Drops the newline, which would otherwise split the shell commands built from the id.
    const std::string id = window.substr(0, window.find('\n'));
    std::system(("xdotool windowfocus " + id + " >/dev/null 2>&1").c_str());
    // Used as they stand if the geometry output lacks these lines.
    int width = 1280, height = 720;
    std::istringstream shell(Output("xdotool getwindowgeometry --shell " + id));
    for (std::string line; std::getline(shell, line);) {
        // rfind with position 0 can only match at the start of the line, so this is a prefix test.
        if (line.rfind("WIDTH=", 0) == 0) width = std::stoi(line.substr(6));
        if (line.rfind("HEIGHT=", 0) == 0) height = std::stoi(line.substr(7));
    }
    // Takes fractions of the window size, so the points follow the real geometry: at 1280 by 720,
    // (0.5, 0.814) becomes pixel (640, 586).
    auto click = [&](double fx, double fy) {
        const std::string command = "xdotool mousemove --window " + id + " " +
                                    std::to_string(static_cast<int>(fx * width)) + " " +
                                    std::to_string(static_cast<int>(fy * height)) + " click 1";
        std::system(command.c_str());
        std::this_thread::sleep_for(150ms);
    };
    std::this_thread::sleep_for(1s);
    // Repeats the same point about 850 ms apart, so that one click coming too early does not
    // decide the test.
    for (int i = 0; i < 3; ++i) {
        click(0.5, 0.814);
        std::this_thread::sleep_for(700ms);
    }
    std::this_thread::sleep_for(2s);
    for (double fy : {0.2, 0.4, 0.6, 0.8}) {
        for (double fx : {0.15, 0.35, 0.5, 0.65, 0.85}) click(fx, fy);
    }
    std::this_thread::sleep_for(1s);
    // The window closes as it does when the desktop asks it to.
    ::kill(game, SIGTERM);
    // Zero requires a normal exit: a game simply killed by SIGTERM would give -1. Waiting here
    // also means the process has finished writing before its files are read.
    ASSERT_EQ(WaitFor(game, 30s), 0) << ReadFile(log);

    const std::string replayTrace = (dir_ / "replay.trace").string();
    const std::string replay = "'" + binary + "' --headless --data '" + data + "' --replay '" +
                               recording + "' --trace '" + replayTrace + "' >/dev/null 2>'" +
                               (dir_ / "replay.log").string() + "'";
    ASSERT_EQ(std::system(replay.c_str()), 0) << ReadFile(dir_ / "replay.log");

    const std::string played = ReadFile(windowTrace);
    // Two empty traces would compare equal, so this must be ruled out first.
    ASSERT_FALSE(played.empty());
    EXPECT_NE(played.find("\"event\":\"scene\",\"index\":1"), std::string::npos)
        << "the clicks never started a game:\n"
        << played.substr(0, 2000);
    // Compared inside EXPECT_TRUE so that a mismatch does not print both whole traces.
    EXPECT_TRUE(played == ReadFile(replayTrace)) << "the replay's trace differs from the window's";
    const std::string recorded = ReadFile(recording);
    EXPECT_NE(recorded.find(" d0:"), std::string::npos) << "no press was recorded";
    EXPECT_EQ(recorded.substr(recorded.size() - 4), "end\n");
    // The last game is kept in the store folder too, the same bytes.
    EXPECT_EQ(ReadFile(dir_ / "store" / "last-game.replay"), recorded);
}

TEST_F(WindowReplay, AWindowDrivenByAPlayerReplaysWithItsPresses) {
    const std::string binary = DESKBOUND_BINARY;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string asan =
        std::string(getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "") + ":detect_leaks=0";
    setenv("ASAN_OPTIONS", asan.c_str(), 1);
    std::ofstream(dir_ / "play.txt") << "at 0 press play\nat 1 press pause\n"
                                        "at 2 press pause-resume\nat 3 press pause\n";
    struct Player {
        const char* name;
        // Pasted unquoted into the shell command so that it splits into several arguments; a path
        // inside it therefore brings its own quotes.
        std::string flags;
        std::size_t presses;  // at least this many in the window's trace
    };
    const Player players[] = {
        {"an automatic player", "--autoplay greedy", 2},
        {"a script that pauses and resumes", "--script '" + (dir_ / "play.txt").string() + "'", 4},
    };
    for (const Player& p : players) {
        SCOPED_TRACE(p.name);
        const fs::path window = dir_ / "window.trace";
        const fs::path replayed = dir_ / "replay.trace";
        const fs::path recording = dir_ / "game.replay";
        const std::string common = "'" + binary + "' --data '" + (dir_ / "data").string() + "'";
        // std::system blocks without a time limit, so this run relies on --frames 300 to end; no
        // signal is sent.
        const std::string play = common + " --store-dir '" + (dir_ / "store").string() + "' " +
                                 p.flags + " --frames 300 --trace '" + window.string() +
                                 "' --record '" + recording.string() + "' >/dev/null 2>'" +
                                 (dir_ / "window.log").string() + "'";
        ASSERT_EQ(std::system(play.c_str()), 0) << ReadFile(dir_ / "window.log");
        const std::string replay = common + " --headless --replay '" + recording.string() +
                                   "' --trace '" + replayed.string() + "' >/dev/null 2>'" +
                                   (dir_ / "replay.log").string() + "'";
        ASSERT_EQ(std::system(replay.c_str()), 0) << ReadFile(dir_ / "replay.log");
        const std::string played = ReadFile(window);
        std::size_t presses = 0;
        // Stepping one past each match start keeps find from returning the same press again.
        for (std::size_t at = 0; (at = played.find("\"event\":\"press\"", at)) != std::string::npos;
             ++at) {
            ++presses;
        }
        EXPECT_GE(presses, p.presses) << played.substr(0, 2000);
        EXPECT_TRUE(played == ReadFile(replayed)) << "the replay's trace differs from the window's";
    }
}

}  // namespace
