/*
 * Runs the real game binary as a child process inside a throwaway folder and turns what it leaves
 * behind into data that a test can query. A PlayDir is built first, tests then adjust its data
 * files with Set and Script, and Run completes the command line and hands it to RunBinary, which
 * forks, waits and collects the exit state and output. Run then parses the trace into
 * RunResult::trace, the record list that Events, IndexOf and ExpectLedgerConsistent work on. Setup
 * and launch problems are reported as test failures and not thrown where the code checks for them,
 * so callers can still receive a RunResult with its default status of -1.
 */
#include "tests/play/PlayRun.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace play_test {
namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, so a run that wrote no trace gives an
// empty trace and no error here.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Returns void because ASSERT_TRUE needs that. A failed assertion leaves this function alone, and
// the caller carries on.
void writeAll(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
    ASSERT_TRUE(out) << "cannot write " << p;
}

// A final newline adds no empty last entry: "a\nb\n" gives two lines. Empty lines in between are
// kept.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

bool hasArg(const std::vector<std::string>& args, std::string_view flag) {
    for (const std::string& a : args) {
        if (a == flag) return true;
    }
    return false;
}

// The graph the shipped game uses, written out so that these tests keep
// their meaning whatever the designers do to the shipped one.
const char* const kStateGraph = R"({
  "initialState": "Working",
  "states": [
    {"name": "Working", "actions": ["WorkingAction"], "transitions": [
      {"decision": "ProcrastinateDecision", "trueState": "Procrastinating"},
      {"decision": "RequestDecision", "trueState": "Requesting"}]},
    {"name": "Procrastinating", "actions": ["ProcrastinateAction"], "transitions": [
      {"decision": "WorkAgainDecision", "trueState": "Working"},
      {"decision": "LeaveDecision", "trueState": "Sulking"}]},
    {"name": "Requesting", "actions": ["RequestAction"], "transitions": [
      {"decision": "WorkAgainDecision", "trueState": "Working"},
      {"decision": "LeaveDecision", "trueState": "Leaving"}]},
    {"name": "Sulking", "actions": ["WorkingAction"], "transitions": [
      {"decision": "LeaveDecision", "trueState": "Leaving"}]},
    {"name": "Leaving", "actions": ["LeaveAction"], "transitions": []}
  ]
})";

}  // namespace

std::vector<json> RunResult::Events(std::string_view event) const {
    std::vector<json> out;
    for (const json& r : trace) {
        if (r.value("event", "") == event) out.push_back(r);
    }
    return out;
}

// The search includes `from` itself, and a negative `from` counts as 0, so the -1 of an earlier
// failed search starts again at the beginning. `fields` is a subset test: other keys of the record
// are ignored, and an empty object matches on the event name alone.
int RunResult::IndexOf(std::string_view event, const json& fields, int from) const {
    for (int i = std::max(from, 0); i < static_cast<int>(trace.size()); ++i) {
        const json& r = trace[static_cast<std::size_t>(i)];
        if (r.value("event", "") != event) continue;
        bool all = true;
        // contains must come first, because operator[] on a const json has undefined behaviour for
        // a missing key.
        for (const auto& [k, v] : fields.items()) all = all && r.contains(k) && r[k] == v;
        if (all) return i;
    }
    return -1;
}

std::vector<std::string> RunResult::RunnerErrors() const {
    std::vector<std::string> out;
    for (const std::string& l : lines(err)) {
        if (l.rfind("deskbound:", 0) == 0) out.push_back(l);
    }
    return out;
}

PlayDir::PlayDir() {
    // mkdtemp overwrites the X's in place, so it needs a writable string, which then holds the
    // real path.
    std::string tmpl = (fs::temp_directory_path() / "deskbound-play-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
        ADD_FAILURE() << "mkdtemp failed";
        // root_ stays empty, which tells the destructor that there is nothing to remove.
        return;
    }
    root_ = tmpl;
    // The copy has to precede the Set calls below, since Set merges into a file that already
    // exists.
    fs::copy(DESKBOUND_TEST_DATA_DIR, dataDir(), fs::copy_options::recursive);
    writeAll(dataDir() / "employee_state_graph.json", kStateGraph);
    // A small, quick game: two-second days, one desk, nothing that grows or
    // wanders unless a test asks for it.
    Set("game_stats.json", {{"DayDurationInSeconds", 2},
                            {"InitialMoney", 50},
                            {"MaxDaysWithNegativeMoney", 3},
                            {"OfficeInitialSize", 2}});
    // The arrays are indexed by office size. At the starting size 2 a day costs 10, and growing to
    // size 3 would take 100000 in hand, far above the initial 50.
    Set("office_stats.json", {{"officeExpansionPrices", {0, 0, 0, 100, 200, 300}},
                              {"officeExpansionMoneyTarget", {0, 0, 0, 100000, 200000, 300000}},
                              {"officeDailyCost", {0, 0, 10, 20, 30, 40}}});
    // Equal minimum and maximum leave nothing to the draw; the same trick fixes the happiness and
    // the request times below.
    Set("employee_cv_generation_stats.json",
        {{"DaysBeforeFirstCV", 1}, {"MinDaysForNextCV", 1}, {"MaxDaysForNextCV", 1}});
    Set("employee_stats.json", {{"MoneyGenerated", 5},
                                {"MoneyLostRage", 5},
                                {"MoneyLostFly", 10},
                                {"HolidayTime", 2},
                                {"MinPayRaise", 10},
                                {"MaxPayRaise", 20},
                                {"minInitialHappiness", 0.9},
                                {"maxInitialHappiness", 0.9},
                                {"moneyFactor", 1.0},
                                {"payRaiseProbability", 1.0}});
    // Requests come three seconds after each reset; nobody procrastinates.
    Set("employee_ai_stats.json", {{"minRequestTime", 3},
                                   {"maxRequestTime", 3},
                                   {"minProcrastinateTime", 1000},
                                   {"maxProcrastinateTime", 1000},
                                   {"requestAcceptedHappiness", 0.3},
                                   {"requestDeniedHappiness", 0.4}});
    Set("settings.json", {{"microblogIntentBase", "https://micro.example.test"},
                          {"appStoreLink", "https://store.example.test/deskbound"},
                          {"advertLoadDelaySeconds", 0.5},
                          {"advertFailLoads", false}});
}

// Setting the variable to anything, even an empty value, keeps the folder. The error_code overload
// lets a failed clean-up pass without throwing from the destructor.
PlayDir::~PlayDir() {
    std::error_code ec;
    if (!root_.empty() && !std::getenv("DESKBOUND_KEEP_TEST_DIRS")) fs::remove_all(root_, ec);
}

// Overrides build up over calls: setting HolidayTime to 3 leaves MoneyGenerated at the 5 given by
// the constructor.
void PlayDir::Set(const std::string& file, const json& fields) {
    const fs::path p = dataDir() / file;
    // Without exceptions a parse error yields a discarded value, which is not an object, so the
    // next check covers a missing, malformed or non-object file alike and returns before anything
    // is written.
    json j = json::parse(readAll(p), nullptr, /*allow_exceptions=*/false);
    ASSERT_TRUE(j.is_object()) << p << " is not a JSON object";
    for (const auto& [k, v] : fields.items()) j[k] = v;
    writeAll(p, j.dump(2));
}

fs::path PlayDir::Script(const std::string& text, const std::string& name) {
    const fs::path p = root_ / name;
    writeAll(p, text);
    return p;
}

RunResult PlayDir::Run(const std::vector<std::string>& args, const RunIo& io) {
    std::vector<std::string> all = {"--headless"};
    all.insert(all.end(), args.begin(), args.end());
    if (!hasArg(args, "--data")) all.insert(all.end(), {"--data", dataDir().string()});
    if (!hasArg(args, "--store-dir")) all.insert(all.end(), {"--store-dir", storeDir().string()});
    if (!hasArg(args, "--trace")) all.insert(all.end(), {"--trace", tracePath().string()});
    RunResult r = RunBinary(all, root_, io);
    // The path is taken from the final argument list, so a --trace given by the caller is read
    // back just like the default one.
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (!io.readTrace || all[i] != "--trace" || i + 1 >= all.size()) continue;
        r.traceText = readAll(all[i + 1]);
        for (const std::string& line : lines(r.traceText)) {
            json record = json::parse(line, nullptr, /*allow_exceptions=*/false);
            EXPECT_TRUE(record.is_object()) << "not a JSON object: " << line;
            // A bad line fails the test but is left out of the trace, so the remaining records can
            // still be searched.
            if (!record.is_object()) continue;
            EXPECT_TRUE(record.contains("t") && record.contains("frame") &&
                        record.contains("day") && record.contains("event"))
                << line;
            r.trace.push_back(std::move(record));
        }
    }
    return r;
}

RunResult RunBinary(const std::vector<std::string>& args, const fs::path& scratch,
                    const RunIo& io) {
    RunResult r;
    const fs::path outPath = io.stdoutTo.empty() ? scratch / "stdout.txt" : io.stdoutTo;
    const fs::path errPath = scratch / "stderr.txt";
    // argv points into these strings, so argvStore must not change after the pointers are taken.
    std::vector<std::string> argvStore = {DESKBOUND_BINARY};
    argvStore.insert(argvStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argvStore) argv.push_back(a.data());
    argv.push_back(nullptr);

    // A target named by the caller must already exist and is not truncated; the default file is
    // created afresh for each run.
    const int out =
        ::open(outPath.c_str(),
               O_WRONLY | O_CLOEXEC | (io.stdoutTo.empty() ? O_CREAT | O_TRUNC : 0), 0644);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0 || err < 0) {
        ADD_FAILURE() << "cannot open the output files in " << scratch;
        return r;
    }
    const pid_t pid = ::fork();
    // The child leaves by _exit, so it does not run the test process's exit handlers or flush its
    // copied buffers. A failed setup step or exec shows up as status 127.
    if (pid == 0) {
        // dup2 clears close-on-exec on the copies.
        if (::dup2(out, STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0) ::_exit(127);
        if (io.closeStdout) ::close(STDOUT_FILENO);
        if (io.stdoutToClosedPipe) {
            int ends[2];
            // Both ends exist in the child alone, so once the originals are closed nobody can
            // read, and a write to stdout meets a broken pipe.
            if (::pipe(ends) != 0 || ::dup2(ends[1], STDOUT_FILENO) < 0) ::_exit(127);
            ::close(ends[0]);
            ::close(ends[1]);
        }
        const auto limit = [](int resource, long long bytes) {
            // A negative value means no limit, while 0 is a real limit of zero bytes.
            if (bytes < 0) return;
            const rlimit l{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
            if (::setrlimit(resource, &l) != 0) ::_exit(127);
        };
        // Resource limits survive execv, so setting them here binds the game and leaves the test
        // process untouched.
        limit(RLIMIT_FSIZE, io.fileSizeLimit);
        limit(RLIMIT_AS, io.addressSpaceLimit);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out);
    ::close(err);
    if (pid < 0) {
        ADD_FAILURE() << "fork failed";
        return r;
    }
    int wstatus = 0;
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + io.limit;
    // With no signal requested this starts out true, which switches the sending branch off.
    bool signalled = io.signal == 0;
    for (;;) {
        // Polling without blocking lets one loop watch the child, the signal time and the
        // deadline.
        const pid_t done = ::waitpid(pid, &wstatus, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) break;
        if (!signalled && std::chrono::steady_clock::now() > start + io.signalAfter) {
            ::kill(pid, io.signal);
            signalled = true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "the game was still running after " << io.limit.count() << " s";
            ::kill(pid, SIGKILL);
            // SIGKILL cannot be caught, so this blocking wait ends soon; it reaps the child and
            // fills wstatus for the result.
            while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
            }
            break;
        }
        ::usleep(2000);
    }
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    r.signal = WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : 0;
    // A run that was sent a signal may end by it. Otherwise a normal exit is required, but a
    // non-zero status is left for the caller to judge.
    if (io.signal == 0) {
        EXPECT_TRUE(WIFEXITED(wstatus)) << "the game did not exit normally (signal "
                                        << (WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : 0) << ")";
    }
    if (io.stdoutTo.empty()) r.out = readAll(outPath);
    r.err = readAll(errPath);
    return r;
}

// Replays the money records. With 100 at the start, an expansion of -40 and a daily cost of -25
// must show balances 60 and 35, and the day_end that follows must say 100 before and 35 after.
void ExpectLedgerConsistent(const RunResult& r, long long initialMoney) {
    long long balance = initialMoney;
    long long beforeSettlement = initialMoney;
    bool inSettlement = false;
    for (const json& rec : r.trace) {
        const std::string event = rec["event"];
        // This scene record marks a new game, so one trace may hold several games, each starting
        // from initialMoney.
        if (event == "scene" && rec["index"] == 1) {
            balance = initialMoney;
        } else if (event == "money") {
            const std::string reason = rec["reason"];
            const bool settles = reason == "expansion" || reason == "daily_cost";
            // Only the first charge of a settlement takes the snapshot; the daily cost after an
            // expansion must not replace it.
            if (settles && !inSettlement) beforeSettlement = balance;
            inSettlement = settles;
            balance += rec["delta"].get<long long>();
            EXPECT_EQ(rec["balance"].get<long long>(), balance) << rec.dump();
            // Going on from the recorded balance keeps one wrong record from failing all those
            // after it.
            balance = rec["balance"].get<long long>();
        } else if (event == "day_end") {
            EXPECT_TRUE(inSettlement) << "a settlement without its daily cost: " << rec.dump();
            EXPECT_EQ(rec["money_before"].get<long long>(), beforeSettlement) << rec.dump();
            EXPECT_EQ(rec["money_after"].get<long long>(), balance) << rec.dump();
            inSettlement = false;
        } else if (event != "sound" && event != "expansion") {
            // Sound and expansion records may stand between the charges and their day_end; other
            // kinds end the settlement.
            inSettlement = false;
        }
    }
}

// Works on the raw text in one pass, so "%2B" gives a plus sign and not a space. Bytes above 127
// come out one at a time and rebuild UTF-8 sequences.
std::string UnescapeQuery(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size()) {
            // In "a%20b" the percent sign is at 1, the digits "20" give a space, and i moves to 3
            // before the loop steps on to "b". A percent sign with fewer than two characters after
            // it is copied as it stands.
            out += static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace play_test
