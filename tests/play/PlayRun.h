#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace play_test {

using nlohmann::json;

// What one run of the real binary left behind.
struct RunResult {
    int status = -1;  // the exit status, or -1 when the child did not exit normally
    int signal = 0;   // the signal that ended it, when one did
    std::string out;  // stdout
    std::string err;  // stderr
    std::string traceText;
    std::vector<json> trace;  // one object a line

    // The records of one kind, in order.
    [[nodiscard]] std::vector<json> Events(std::string_view event) const;
    // The index in `trace` of the first record matching, or -1.
    [[nodiscard]] int IndexOf(std::string_view event, const json& fields = json::object(),
                              int from = 0) const;
    // The lines of stderr that come from the runner itself (not the game's log).
    [[nodiscard]] std::vector<std::string> RunnerErrors() const;
};

// Where the run's stdout goes, and how long it may take before it is killed
// (and the test fails).
struct RunIo {
    std::filesystem::path stdoutTo;  // empty: a file that the result reads back
    bool closeStdout = false;
    bool readTrace = true;             // false: leave the --trace file unread
    bool stdoutToClosedPipe = false;   // a pipe whose reader is gone
    long long fileSizeLimit = -1;      // bytes, as `ulimit -f`; -1 for none
    long long addressSpaceLimit = -1;  // bytes, as `ulimit -v`; -1 for none
    // Sent to the game once it has run this long (then it may end by it).
    int signal = 0;
    std::chrono::milliseconds signalAfter{0};
    std::chrono::seconds limit{300};
};

// A per-test folder with a copy of the data folder turned into a small,
// quick game whose every rule-relevant value is set here, so the shipped
// tuning can change without moving these tests.
class PlayDir {
public:
    PlayDir();
    ~PlayDir();
    PlayDir(const PlayDir&) = delete;
    PlayDir& operator=(const PlayDir&) = delete;

    [[nodiscard]] const std::filesystem::path& root() const { return root_; }
    [[nodiscard]] std::filesystem::path dataDir() const { return root_ / "data"; }
    [[nodiscard]] std::filesystem::path storeDir() const { return root_ / "store"; }
    [[nodiscard]] std::filesystem::path tracePath() const { return root_ / "trace.jsonl"; }

    // Overrides fields of one data file (merged at the top level; arrays replaced).
    void Set(const std::string& file, const json& fields);
    // Writes a script file and returns its path.
    std::filesystem::path Script(const std::string& text, const std::string& name = "play.txt");

    // Runs deskbound --headless with `args`, then --data, --store-dir and
    // --trace of this folder unless `args` already names them.
    RunResult Run(const std::vector<std::string>& args, const RunIo& io = {});

private:
    std::filesystem::path root_;
};

// Runs the binary with exactly `argv` (argv[0] excluded), with stdout and
// stderr written to files under `scratch`.
RunResult RunBinary(const std::vector<std::string>& args, const std::filesystem::path& scratch,
                    const RunIo& io = {});

// Checks that every money record continues the balance of the one before,
// from `initialMoney` at each game's start, and that each day_end agrees
// with the money records of its settlement.
void ExpectLedgerConsistent(const RunResult& r, long long initialMoney);

// Undoes the query escaping of an address: '+' is a space, %XX a byte.
std::string UnescapeQuery(std::string_view s);

}  // namespace play_test
