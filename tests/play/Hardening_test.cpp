// What a careless user or a hostile file hands the headless game: each case
// ends soon with one line naming what and where, and the right status.
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/play/PlayRun.h"

namespace play_test {
namespace {

namespace fs = std::filesystem;

// Returns void because a fatal gtest assertion needs a void function. A failed ASSERT leaves this
// helper only, so the caller carries on with the test marked as failed. The text goes out by its
// size, so an embedded newline or zero byte arrives unchanged, and an existing file is replaced
// whole.
void WriteRaw(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    ASSERT_TRUE(out) << path;
}

// A file that cannot be opened gives an empty string, not an error. Callers that compare contents
// must therefore check that the text is not empty, as ExpectRefused does.
std::string ReadRaw(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Nested(3) gives "[[[1]]]". The brackets balance, so the text is valid JSON and depth is the only
// thing a loader can object to.
std::string Nested(int levels, const std::string& inner = "1") {
    return std::string(static_cast<std::size_t>(levels), '[') + inner +
           std::string(static_cast<std::size_t>(levels), ']');
}

// Both arguments are pasted in as raw JSON, so the size may be a number or a nest of arrays. Extra
// fields land between two others and must bring their own trailing comma, as in '
// "DayDurationInSeconds": 0,'.
std::string GameStats(const std::string& officeInitialSize, const std::string& extra = "") {
    return R"({"DayDurationInSeconds": 2, "InitialMoney": 50, "MaxDaysWithNegativeMoney": 3,)" +
           extra + R"( "OfficeInitialSize": )" + officeInitialSize + "}";
}

// One row of the tables below, filled by position: a row that leaves out the last field gets the
// null default and skips the check for an unchanged file.
struct RefusedRun {
    const char* name;
    std::function<void(PlayDir&)> plant;  // files to put in place first
    std::vector<std::string> args;        // "{dir}" stands for the test's folder
    int status;
    std::string mentions;             // the one line names this
    const char* untouched = nullptr;  // a file under the folder that must stay as it was
};

// Runs one row in a fresh PlayDir, so nothing planted for one case reaches the next. The order
// matters: plant the files, expand the arguments, remember the watched file, run, then compare. A
// fatal assertion returns from this function alone, so the caller's loop still reaches the later
// rows.
void ExpectRefused(const RefusedRun& c) {
    SCOPED_TRACE(c.name);
    PlayDir dir;
    // Rows with nothing to plant pass nullptr, and calling an empty std::function would throw.
    if (c.plant) c.plant(dir);
    std::vector<std::string> args;
    for (std::string a : c.args) {
        // Only the first "{dir}" in each argument is replaced; the 5 is the length of that
        // placeholder.
        if (const auto at = a.find("{dir}"); at != std::string::npos) {
            a.replace(at, 5, dir.root().string());
        }
        args.push_back(a);
    }
    // A run that hangs on a FIFO or an endless device has to fail the case, hence the time limit.
    // The trace is not read back, since some rows aim it at a FIFO, a store or a data file.
    RunIo io;
    io.limit = std::chrono::seconds(60);
    io.readTrace = false;
    // Read after planting and before the run, so that it holds exactly what the run found.
    const std::string before = c.untouched ? ReadRaw(dir.root() / c.untouched) : "";
    const RunResult r = dir.Run(args, io);
    EXPECT_EQ(r.status, c.status) << r.err.substr(0, 300);
    if (c.untouched) {
        // Without this a misspelt path would pass unnoticed: ReadRaw gives "" for a missing file
        // both times, and the two would compare equal.
        EXPECT_FALSE(before.empty()) << c.untouched;
        EXPECT_EQ(ReadRaw(dir.root() / c.untouched), before) << c.untouched << " was written";
    }
    const std::vector<std::string> errors = r.RunnerErrors();
    // Must stay fatal, because the checks below index errors[0].
    ASSERT_EQ(errors.size(), 1u) << r.err.substr(0, 600);
    EXPECT_NE(errors[0].find(c.mentions), std::string::npos) << errors[0].substr(0, 300);
    // The rows with huge input depend on this bound: a line that echoed the 500,000 x's of a
    // script would pass the search for its opening words and fail here.
    EXPECT_LT(errors[0].size(), 200u) << "the line quotes too much: " << errors[0].substr(0, 300);
}

TEST(Hardening, NumbersAndScriptsOutOfReachAreRefusedOrEndTheRun) {
    // Kept as a placeholder because the folder does not exist yet: ExpectRefused creates it and
    // fills in the path for each row.
    const std::string script = "{dir}/play.txt";
    // The inner lambda copies the text, since it runs long after this call has returned and its
    // parameter is gone.
    const auto withScript = [](const std::string& text) {
        return [text](PlayDir& d) { d.Script(text); };
    };
    // Sizes are chosen so that one limit at a time is hit. The line of 500,000 characters stays
    // below the 1048576 bytes allowed for a script and so reaches the check of 200 characters per
    // line; the one with 10 << 20 = 10485760 characters is refused for the size of the file,
    // before its line is judged. The two "can never come" rows give no --days or --seconds, so the
    // run itself has to notice that the day is out of reach.
    const RefusedRun cases[] = {
        {"NaN step", nullptr, {"--dt", "nan", "--days", "1"}, 2, "--dt: must be a number"},
        {"NaN seconds", nullptr, {"--seconds", "nan"}, 2, "--seconds: must be a number"},
        {"infinite seconds", nullptr, {"--seconds", "inf"}, 2, "--seconds: must be a number"},
        {"negative seed", nullptr, {"--seed", "-1", "--days", "1"}, 2, "--seed: must be a whole"},
        {"overflowing seed",
         nullptr,
         {"--seed", "99999999999999999999999", "--days", "1"},
         2,
         "(got 99999999999999999999999)"},
        {"DBL_MAX is not printed in full",
         nullptr,
         {"--seconds", "-1e308"},
         2,
         "from 0 to 1e9 (got -1e308)"},
        {"a time no run reaches",
         withScript("at 1e308 press play\n"),
         {"--script", script},
         2,
         "play.txt:1: 'at' needs a time"},
        {"a long line",
         withScript("at 0 press " + std::string(500000, 'x') + "\n"),
         {"--script", script},
         2,
         "play.txt:1: line longer than 200 characters: 'at 0 press xxx"},
        {"a 10 MB line",
         withScript("at 0 press " + std::string(10u << 20, 'x') + "\n"),
         {"--script", script},
         2,
         "play.txt: cannot read the script (larger than 1048576 bytes)"},
        {"a script without end",
         nullptr,
         {"--script", "/dev/zero"},
         2,
         "/dev/zero: cannot read the script (not a regular file)"},
        {"a FIFO as script",
         [](PlayDir& d) { ::mkfifo((d.root() / "play.txt").c_str(), 0600); },
         {"--script", script},
         2,
         "not a regular file"},
        {"a day at the menu",
         withScript("at day 1 press play\n"),
         {"--script", script},
         2,
         "play.txt:1: day 1 can never come: no game is running"},
        {"a day after the loss",
         withScript("at 0 press play\nat day 500 press gameover-menu\n"),
         {"--script", script},
         2,
         "play.txt:2: day 500 can never come: the game was lost"},
        {"a trace into a FIFO nobody reads",
         [](PlayDir& d) { ::mkfifo((d.root() / "trace.fifo").c_str(), 0600); },
         {"--trace", "{dir}/trace.fifo", "--days", "1"},
         2,
         "trace.fifo: creating it failed (a FIFO that nobody reads)"},
        {"the trace over the script",
         withScript("at 0 press play\n"),
         {"--script", script, "--trace", script, "--days", "1"},
         2,
         "is the script file"},
    };
    for (const RefusedRun& c : cases) ExpectRefused(c);

    // The script survives a trace aimed at it, through another spelling too.
    PlayDir dir;
    // Script returns the path it wrote, which is passed to the run and read again afterwards.
    const fs::path play = dir.Script("at 0 press play\n");
    RunIo io;
    io.readTrace = false;
    // The added "." makes the trace path differ as text from the script path while naming the same
    // file, so comparing the two strings would not be enough.
    const RunResult r = dir.Run({"--script", play.string(), "--trace",
                                 (dir.root() / "." / "play.txt").string(), "--days", "1"},
                                io);
    EXPECT_EQ(r.status, 2);
    // The status alone would not show a refusal that came after the file had been opened for
    // writing and emptied, so the content is compared too.
    EXPECT_EQ(ReadRaw(play), "at 0 press play\n");
}

TEST(Hardening, LimitsAndNestingInEveryLoaderAreOneLine) {
    // Captures by copy for the same reason as withScript: the plant runs later, inside
    // ExpectRefused, when the data folder of that case exists.
    const auto replace = [](const std::string& file, const std::string& text) {
        return [file, text](PlayDir& d) { WriteRaw(d.dataDir() / file, text); };
    };
    // The real data files serve as the base, so apart from the inserted nest the planted file is
    // one the game accepts.
    const std::string graph =
        ReadRaw(fs::path(DESKBOUND_TEST_DATA_DIR) / "employee_state_graph.json");
    const std::string settings = ReadRaw(fs::path(DESKBOUND_TEST_DATA_DIR) / "settings.json");
    // Inserts a new first member after the first match. With "{" and 2 levels, {"a":1} becomes
    // {"x": [[1]], "a":1}. The inserted text ends in a comma, so the object must already have a
    // member to follow it.
    const auto deepIn = [](std::string text, const std::string& after, int levels) {
        const std::size_t at = text.find(after);
        EXPECT_NE(at, std::string::npos) << after;
        text.insert(at + after.size(), "\"x\": " + Nested(levels) + ", ");
        return text;
    };
    // Column 132 follows from GameStats: the text before the size takes 100 characters, so the
    // first '[' stands at column 101. The enclosing object is level 1, that bracket is level 2,
    // and the bracket at column 132 is level 33, the first one past 32. Rewording GameStats moves
    // this number. In the row with megabytes, valid JSON is followed by 2097152 spaces, so only
    // its size can be refused.
    const RefusedRun cases[] = {
        {"nesting deep inside a tuning value",
         replace("game_stats.json", GameStats(Nested(50000))),
         {"--days", "1"},
         2,
         "game_stats.json: invalid JSON at line 1, column 132: nested deeper than 32 levels"},
        {"nesting deep inside the state graph",
         replace("employee_state_graph.json", deepIn(graph, "{", 50000)),
         {"--days", "1"},
         2,
         "employee_state_graph.json: invalid JSON at line 1"},
        {"nesting deep inside the settings",
         replace("settings.json", deepIn(settings, "{", 50000)),
         {"--days", "1"},
         2,
         "settings.json: invalid JSON at line 1"},
        {"a key given twice",
         replace("game_stats.json", GameStats("2", R"( "DayDurationInSeconds": 0,)")),
         {"--days", "1"},
         2,
         "game_stats.json: DayDurationInSeconds: given twice"},
        {"an office that would not fit in memory",
         replace("game_stats.json", GameStats("2147483647")),
         {"--days", "1"},
         2,
         "OfficeInitialSize: must be at most 64, the largest office supported (got 2147483647)"},
        {"one step past the largest office",
         replace("game_stats.json", GameStats("65")),
         {"--days", "1"},
         2,
         "OfficeInitialSize: must be at most 64"},
        {"a settings file of 95,000 keys",
         [](PlayDir& d) {
             // Each entry ends in a comma and the last comma is turned into the closing brace, so
             // two entries would give {"k0":1,"k1":1}. With 95,000 keys the text comes to
             // 1,033,891 bytes, just under the 1048576 that a data file may have, so the count of
             // fields is what stops it. Numbering starts at 0, which makes k1000 the 1001st key
             // and the first one too many.
             std::string text = "{";
             for (int i = 0; i < 95000; ++i) text += "\"k" + std::to_string(i) + "\":1,";
             text.back() = '}';
             WriteRaw(d.dataDir() / "settings.json", text);
         },
         {"--days", "1"},
         2,
         "settings.json: k1000: more than 1000 fields in one object"},
        {"a data file of megabytes",
         replace("game_stats.json", GameStats("2") + std::string(2u << 20, ' ')),
         {"--days", "1"},
         2,
         "game_stats.json: larger than 1048576 bytes"},
        {"a FIFO as a data file",
         [](PlayDir& d) {
             // mkfifo fails when the name is taken, so the regular file has to go first.
             fs::remove(d.dataDir() / "office_stats.json");
             ::mkfifo((d.dataDir() / "office_stats.json").c_str(), 0600);
         },
         {"--days", "1"},
         2,
         "office_stats.json: not a regular file"},
    };
    for (const RefusedRun& c : cases) ExpectRefused(c);
}

// A small recording of one quiet frame: enough to be replayed.
const char* const kRecording =
    "deskbound-replay 1\nseed 1\nticks 2\nscreen 800 600\nframes\n16667\n16667\nend\n";

TEST(Hardening, NoOutputIsAFileTheRunReadsOrKeeps) {
    // These plants are shared by several rows. They refer to one another by reference, which holds
    // because ExpectRefused runs them before this test returns.
    const auto recording = [](PlayDir& d) { WriteRaw(d.root() / "game.replay", kRecording); };
    const auto store = [](PlayDir& d) {
        // An ofstream does not create missing folders, so the store's folder has to be made before
        // the files in it.
        fs::create_directories(d.storeDir());
        WriteRaw(d.storeDir() / "store.txt", "deskbound-store 1\n_best=5\n_record=9\nend\n");
        WriteRaw(d.storeDir() / "last-game.replay", kRecording);
    };
    const auto both = [&](PlayDir& d) {
        recording(d);
        store(d);
    };
    const std::string replay = "{dir}/game.replay";
    // The rows reach the same few files by different spellings: the plain path, a "." inside it, a
    // symbolic link and a hard link. The last field names the file whose bytes must survive. The
    // final row differs from the rest: it expects status 0, because a recording made with other
    // data files still plays and only earns one line. In the row with a newline in the file name,
    // the expected text holds a backslash and an n, so the message stays on one line.
    const RefusedRun cases[] = {
        {"a FIFO as the recording",
         [](PlayDir& d) { ::mkfifo((d.root() / "game.replay").c_str(), 0600); },
         {"--replay", replay},
         2,
         "game.replay: cannot read the recording (not a regular file)"},
        {"the trace over the recording",
         recording,
         {"--replay", replay, "--trace", replay},
         2,
         "game.replay is the recording it replays; pick another file",
         "game.replay"},
        {"the trace over the recording, through a link",
         [&](PlayDir& d) {
             recording(d);
             // The target comes first and the new name second, as in create_hard_link below.
             fs::create_symlink(d.root() / "game.replay", d.root() / "link");
         },
         {"--replay", replay, "--trace", "{dir}/link"},
         2,
         "is the recording it replays",
         "game.replay"},
        {"the trace over the store, before the store is read",
         store,
         {"--trace", "{dir}/store/store.txt", "--autoplay", "idle", "--days", "1"},
         2,
         "is the store file",
         "store/store.txt"},
        {"the trace over the store, by a hard link",
         [&](PlayDir& d) {
             store(d);
             // A hard link is a second name for the same file, with nothing to resolve: its
             // canonical path differs from that of store.txt. Only the identity of the file itself
             // shows that the two are one.
             fs::create_hard_link(d.storeDir() / "store.txt", d.root() / "hard");
         },
         {"--trace", "{dir}/hard", "--autoplay", "idle", "--days", "1"},
         2,
         "is the store file",
         "store/store.txt"},
        {"the trace over the player's last game",
         store,
         {"--trace", "{dir}/store/./last-game.replay", "--autoplay", "idle", "--days", "1"},
         2,
         "is the window's own last-game.replay",
         "store/last-game.replay"},
        {"the trace over the store in a replay",
         both,
         {"--replay", replay, "--trace", "{dir}/store/store.txt"},
         2,
         "is the store file",
         "store/store.txt"},
        {"the script as the store",
         [&](PlayDir& d) {
             fs::create_directories(d.storeDir());
             // The content is a valid script line, so the refusal has to come from where the file
             // lies and not from what it says.
             WriteRaw(d.storeDir() / "store.txt", "at 0 press play\n");
         },
         {"--script", "{dir}/store/store.txt", "--days", "1"},
         2,
         "store.txt is the store file, which the run rewrites",
         "store/store.txt"},
        {"the trace over a data file",
         nullptr,
         {"--trace", "{dir}/data/settings.json", "--days", "1"},
         2,
         "is the data file settings.json",
         "data/settings.json"},
        {"a recording named over two lines",
         [](PlayDir& d) { WriteRaw(d.root() / "game\nreplay", "at 0 press play\n"); },
         {"--replay", "{dir}/game\nreplay"},
         2,
         "game\\nreplay:1: not a Deskbound recording"},
        {"a data file linked to /dev/zero is never read to its end",
         [&](PlayDir& d) {
             // Unlike kRecording this one carries a data line, which does not match the folder and
             // so brings the expected note. Comparing it brings in the data folder, where the two
             // entries planted next would hold up a plain read: /dev/zero has no end, and a FIFO
             // without a writer blocks on opening.
             WriteRaw(d.root() / "game.replay",
                      "deskbound-replay 1\nseed 1\nticks 2\ndata 0123456789abcdef\nscreen 800 "
                      "600\nframes\n16667\nend\n");
             fs::create_symlink("/dev/zero", d.dataDir() / "zero.json");
             ::mkfifo((d.dataDir() / "fifo.json").c_str(), 0600);
         },
         {"--replay", replay},
         0,
         "was recorded with other data files"},
    };
    for (const RefusedRun& c : cases) ExpectRefused(c);
}

// Recordings at the format's limits: each plays to its end, as fast as
// its frames go (the run is killed after a minute otherwise).
TEST(Hardening, RecordingsAtTheLimitsPlayToTheirEnd) {
    // The frames come from a function, so the text of a large case is built only when its turn
    // comes, and not at all when the case is skipped.
    struct Big {
        const char* name;
        std::function<std::string()> frames;  // the lines after "frames"
        long long addressSpace = -1;
    };
    const Big cases[] = {
        {"80,000 stored values, each its own",
         [] {
             // Frame i sets vk<i>, so no two frames share a key. Walking through the values
             // already stored at each frame would add up to about 3.2 billion steps, which the
             // time limit is there to catch.
             std::string text;
             for (int i = 0; i < 80000; ++i) text += "16667 vk" + std::to_string(i) + "=1\n";
             return text;
         }},
        {"400,000 pointers, none released",
         [] {
             // Forty new pointers to a frame make 10,000 frames: the first holds d0 to d39, the
             // second d40 to d79. No id comes twice, so the number of pointers held down only
             // grows.
             std::string text;
             for (int i = 0; i < 400000; i += 40) {
                 text += "16667";
                 for (int j = i; j < i + 40; ++j) text += " d" + std::to_string(j) + ":1,1";
                 text += '\n';
             }
             return text;
         }},
        {"64 MiB of empty frames, within 1 GB of address space",
         [] {
             // (32 << 20) - 64 lines of two bytes are 67,108,736 bytes, 128 short of 64 MiB. The
             // 56 bytes of the heading fit into that gap, so the whole file stays just under the
             // mark. The limit of 1 GiB leaves about 32 bytes for each of these frames, with the
             // program itself still to be paid from it.
             std::string text;
             for (std::size_t i = 0; i < (32u << 20) - 64; ++i) text += "0\n";
             return text;
         },
         1ll << 30},
    };
    for (const Big& c : cases) {
        SCOPED_TRACE(c.name);
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizer reserves terabytes of shadow, so no limit can hold,
        // and 32 million frames take minutes: the memory case is for the release build.
        if (c.addressSpace > 0) continue;
#endif
        PlayDir dir;
        const std::string head = "deskbound-replay 1\nseed 1\nticks 2\nscreen 800 600\nframes\n";
        // No "end" line follows the frames here, unlike in kRecording, and the run is still
        // expected to finish with status 0 and no runner line.
        WriteRaw(dir.root() / "big.replay", head + c.frames());
        RunIo io;
        io.limit = std::chrono::seconds(60);
        io.readTrace = false;
        io.addressSpaceLimit = c.addressSpace;
        const RunResult r = dir.Run({"--replay", (dir.root() / "big.replay").string()}, io);
        EXPECT_EQ(r.status, 0) << r.err.substr(0, 300);
        EXPECT_TRUE(r.RunnerErrors().empty()) << r.err.substr(0, 300);
    }
}

// Under `ulimit -v` a game plays in a modest address space (its threads
// reserve little beyond what they use), and one that truly runs out says so:
// the largest office, built at once, needs more than the tight limit.
TEST(Hardening, AnAddressSpaceLimitIsPlayedWithinOrToldInOneLine) {
#if defined(__SANITIZE_ADDRESS__)
    // Returns from the test body at this point; what follows is still compiled.
    GTEST_SKIP() << "the address sanitizer reserves terabytes of shadow";
#endif
    struct Limit {
        long long bytes;
        int officeSize;  // steps built at the start
        int status;
        std::string mentions;  // the one runner line, or empty for none
    };
    // A size of 64 is the largest the loader accepts, as the row with 65 above shows, so the
    // second case gets past the checks of the data and fails on memory alone: status 3, not 2.
    const Limit cases[] = {
        {150ll << 20, 2, 0, ""},
        {50ll << 20, 64, 3, "out of memory: the address space is limited to 50 MiB (ulimit -v)"},
    };
    for (const Limit& c : cases) {
        // Several seeds, so that the result does not hang on the course of one particular game.
        for (const char* seed : {"1", "2", "3"}) {
            // Shifting right by 20 turns the bytes back into MiB: 157286400 is shown as 150.
            SCOPED_TRACE(std::to_string(c.bytes >> 20) + " MiB, seed " + seed);
            PlayDir dir;
            dir.Set("game_stats.json", {{"OfficeInitialSize", c.officeSize}});
            RunIo io;
            io.limit = std::chrono::seconds(60);
            io.readTrace = false;
            io.addressSpaceLimit = c.bytes;
            const RunResult r =
                dir.Run({"--seed", seed, "--autoplay", "careful", "--seconds", "120"}, io);
            EXPECT_EQ(r.status, c.status) << r.err.substr(0, 300);
            const std::vector<std::string> errors = r.RunnerErrors();
            if (c.mentions.empty()) {
                EXPECT_TRUE(errors.empty()) << r.err.substr(0, 300);
            } else {
                // Fatal, since errors[0] is read next. Unlike in ExpectRefused, this ends the
                // whole test and the remaining limits and seeds are not tried.
                ASSERT_EQ(errors.size(), 1u) << r.err.substr(0, 300);
                EXPECT_NE(errors[0].find(c.mentions), std::string::npos) << errors[0];
            }
        }
    }
}

// A pause that nobody lifts never holds a headless run: its limits count
// on the run's clock, and a later script line still comes.
TEST(Hardening, APauseNeverHoldsARunForEver) {
    struct Paused {
        const char* name;
        std::string script;
        std::vector<std::string> limits;
        int status;
        std::string mentions;  // the one runner line, or empty for none
        int presses;           // press records in the trace
        int frames;            // the summary's frames, or 0 to skip
    };
    // At 60 frames a second, 5 s give 300 frames and 6 s give 360. The pause at 2 s takes nothing
    // away, which shows that frames go on being counted while the game stands still. The play and
    // pause buttons count as presses themselves, so a resumed game has three. The last case has no
    // limit at all: it ends because day 2 cannot arrive during a pause, and its third press is not
    // made.
    const Paused cases[] = {
        {"paused for good, with --seconds",
         "at 0 press play\nat 2 press pause\n",
         {"--seconds", "5"},
         0,
         "",
         2,
         300},
        {"a later line resumes",
         "at 0 press play\nat 2 press pause\nat 4 press pause-resume\n",
         {"--seconds", "6"},
         0,
         "",
         3,
         360},
        {"paused for good, with --days",
         "at 0 press play\nat 2 press pause\n",
         {"--days", "3"},
         0,
         "",
         2,
         0},
        {"a day that never comes while paused",
         "at 0 press play\nat 2 press pause\nat day 2 press pause-resume\n",
         {},
         2,
         "play.txt:3: day 2 can never come: the game is paused",
         2,
         0},
    };
    for (const Paused& c : cases) {
        SCOPED_TRACE(c.name);
        PlayDir dir;
        std::vector<std::string> args = {"--script", dir.Script(c.script).string(), "--summary"};
        // The limits are added separately because the last case has none.
        args.insert(args.end(), c.limits.begin(), c.limits.end());
        // Reading the trace stays switched on here, as the press records are counted from it.
        RunIo io;
        io.limit = std::chrono::seconds(60);
        const RunResult r = dir.Run(args, io);
        EXPECT_EQ(r.status, c.status) << r.err;
        const std::vector<std::string> errors = r.RunnerErrors();
        if (c.mentions.empty()) {
            EXPECT_TRUE(errors.empty()) << r.err;
        } else {
            ASSERT_EQ(errors.size(), 1u) << r.err;
            EXPECT_NE(errors[0].find(c.mentions), std::string::npos) << errors[0];
        }
        EXPECT_EQ(r.Events("press").size(), static_cast<std::size_t>(c.presses)) << r.traceText;
        if (c.frames > 0) {
            const json summary = json::parse(r.out, nullptr, /*allow_exceptions=*/false);
            // A summary without the field yields -1, which no case expects, so a missing count
            // cannot pass for a right one.
            EXPECT_EQ(summary.value("frames", -1), c.frames) << r.out;
        }
    }
}

// A row for output that gets lost, which can be told in two ways: by one runner line, or by the
// store's own warning together with the saveFailed field of the summary. byTheStore chooses
// between them.
struct LostOutput {
    const char* name;
    std::vector<std::string> args;  // "{dir}" stands for the test's folder
    RunIo io;
    std::string mentions;     // in the one runner line, or in the summary's saveFailed
    bool byTheStore = false;  // the store warns and the summary says it, no runner line
};

TEST(Hardening, OutputThatCannotBeWrittenIsToldAndEndsWithStatusThree) {
    // Writes to /dev/full fail with "No space left on device", so a full disk can be had without
    // filling one.
    RunIo toFull;
    toFull.stdoutTo = "/dev/full";
    RunIo closed;
    closed.closeStdout = true;
    RunIo brokenPipe;
    brokenPipe.stdoutToClosedPipe = true;
    // Room for the game's few lines on stderr, not for the whole trace.
    RunIo smallFiles;
    // 2 << 10 is 2048 bytes, and it holds for each file the run writes, not for the trace alone.
    smallFiles.fileSizeLimit = 2 << 10;
    // The save past the size limit sends its trace to /dev/null on purpose: a trace file would
    // break the same limit and add a runner line, where a failure told by the store expects none.
    // Where trace and summary both go into the broken pipe, a single line is expected, and it
    // names the trace.
    const LostOutput cases[] = {
        {"trace on a full disk", {"--trace", "/dev/full"}, {}, "trace /dev/full: writing failed"},
        {"summary on a full disk", {}, toFull, "summary: writing to stdout failed (No space left"},
        {"summary with stdout closed", {}, closed, "summary: stdout is closed"},
        {"summary into a pipe nobody reads",
         {},
         brokenPipe,
         "summary: writing to stdout failed (Broken pipe)"},
        {"trace and summary into a pipe nobody reads",
         {"--trace", "/dev/stdout"},
         brokenPipe,
         "trace /dev/stdout: writing failed (Broken pipe)"},
        {"trace past the file size limit",
         {},
         smallFiles,
         "trace.jsonl: writing failed (File too large)"},
        {"a save that fails", {"--store-dir", "{dir}/blocker/store"}, {}, "could not save", true},
        {"a save that fails, in a folder named over two lines",
         {"--store-dir", "{dir}/blocker/st\nore"},
         {},
         "st\\nore/store.txt: could not save",
         true},
        {"a save past the file size limit",
         {"--store-dir", "{dir}/big", "--trace", "/dev/null"},
         smallFiles,
         "could not save (writing failed: File too large)",
         true},
        {"help on a full disk", {"--help"}, toFull, "--help: writing to stdout failed (No space"},
        {"help into a pipe nobody reads",
         {"--help"},
         brokenPipe,
         "--help: writing to stdout failed (Broken pipe)"},
        {"version with stdout closed", {"--version"}, closed, "--version: stdout is closed"},
    };
    for (const LostOutput& c : cases) {
        SCOPED_TRACE(c.name);
        PlayDir dir;
        // A regular file cannot hold a folder, so creating {dir}/blocker/store fails whatever the
        // permissions are.
        WriteRaw(dir.root() / "blocker", "a file where the store's folder should be");
        // A store larger than the file size limit: its next save cannot fit.
        fs::create_directories(dir.root() / "big");
        // The 2000 entries with their heading and end line come to 26,912 bytes, some thirteen
        // times the limit of 2048. The test process writes them itself, outside the limit set for
        // the run.
        std::string big = "deskbound-store 1\n";
        for (int i = 0; i < 2000; ++i) big += "key" + std::to_string(i) + "=12345\n";
        WriteRaw(dir.root() / "big" / "store.txt", big + "end\n");
        // The arguments shared by the rows come first and those of the row are added behind them.
        std::vector<std::string> args = {"--autoplay", "idle", "--until-game-over"};
        for (std::string a : c.args) {
            if (const auto at = a.find("{dir}"); at != std::string::npos) {
                a.replace(at, 5, dir.root().string());
            }
            args.push_back(a);
        }
        RunIo io = c.io;
        io.limit = std::chrono::seconds(120);
        // Works because --help and --version are the only rows with exactly one argument; the
        // others have none or a flag with its value. A new row with a lone flag would be taken for
        // help and its trace left unread. After the other conditions, the trace is read back only
        // for the three rows where nothing but the summary is lost.
        const bool helpOnly = c.args.size() == 1;
        // A trace cut by the size limit ends inside a record: not read.
        io.readTrace = !helpOnly && (c.args.empty() || c.args[0] != "--trace") && !c.byTheStore &&
                       io.fileSizeLimit < 0;
        const RunResult r = dir.Run(args, io);
        EXPECT_EQ(r.status, 3) << r.err;
        // Every message on a line of its own, whatever the names hold.
        std::istringstream lines(r.err);
        for (std::string line; std::getline(lines, line);) {
            // A raw newline in the folder "st\nore" would start a line with "ore/store.txt", which
            // matches neither opening.
            EXPECT_TRUE(line.starts_with("[") || line.starts_with("deskbound: ")) << line;
        }
        const std::vector<std::string> errors = r.RunnerErrors();
        if (!c.byTheStore) {
            // Ends the whole test when it fails, so later rows are then not run.
            ASSERT_EQ(errors.size(), 1u) << r.err;
            EXPECT_NE(errors[0].find(c.mentions), std::string::npos) << errors[0];
        } else {
            // The store warned itself; the summary says so too.
            EXPECT_TRUE(errors.empty()) << r.err;
            // The summary itself still gets through in these rows, as it is the save that fails
            // and stdout is left alone.
            const json summary = json::parse(r.out, nullptr, /*allow_exceptions=*/false);
            EXPECT_NE(summary.value("saveFailed", "").find(c.mentions), std::string::npos) << r.out;
            EXPECT_NE(r.err.find("[warning] key-value store"), std::string::npos) << r.err;
            // A failed save leaves nothing behind but the old file.
            for (const auto& entry : fs::directory_iterator(dir.root() / "big")) {
                // Catches a half-written temporary file beside the old store. In the rows that
                // save below "blocker" the folder "big" is not used and passes as it was planted.
                EXPECT_EQ(entry.path().filename(), "store.txt") << "left behind: " << entry.path();
            }
        }
        if (io.readTrace) {
            // With stdout closed the trace must not have become stdout.
            EXPECT_FALSE(r.trace.empty());
            // A newly opened file takes the lowest free descriptor. With stdout closed that can be
            // number 1, and a summary printed to stdout would then land in the trace; "games" is
            // the sign of it.
            EXPECT_EQ(r.traceText.find("\"games\""), std::string::npos);
        }
    }
}

// Each signal gets a run of its own. The message is checked against the trace itself, so a count
// that is right in form but not in number fails too.
TEST(Hardening, AStopSignalWritesTheWholeTraceAndSaysHowFar) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        PlayDir dir;
        RunIo io;
        io.signal = signal;
        io.signalAfter = std::chrono::milliseconds(1500);
        // A safety net for a run that ignores its signal. The 1e9 seconds asked for below are the
        // top of the range that --seconds accepts.
        io.limit = std::chrono::seconds(60);
        // Long enough that only the signal ends it.
        const RunResult r = dir.Run({"--autoplay", "careful", "--seconds", "1e9"}, io);
        EXPECT_EQ(r.signal, signal) << "status " << r.status << ": " << r.err;
        const std::vector<std::string> errors = r.RunnerErrors();
        ASSERT_EQ(errors.size(), 1u) << r.err;
        EXPECT_NE(errors[0].find("stopped by signal " + std::to_string(signal)), std::string::npos)
            << errors[0];
        // Counts the records read back from the file: with 1200 of them the message must say "all
        // 1200 records written". For this the trace has to be read, so readTrace is left alone.
        const std::string told = "all " + std::to_string(r.trace.size()) + " records written";
        EXPECT_NE(errors[0].find(told), std::string::npos) << errors[0];
        // Well past the buffer's first piece, and ending on a whole record.
        EXPECT_GT(r.traceText.size(), 64u << 10);
        // Calling back() on an empty string is undefined, so this check has to be fatal and come
        // first.
        ASSERT_FALSE(r.traceText.empty());
        EXPECT_EQ(r.traceText.back(), '\n');
    }
}

}  // namespace
}  // namespace play_test
