/*
 * Runs two URL openers against one shared list of addresses they must refuse: a recording one that
 * keeps what it accepts and can forward it to an inner opener, and a system one that starts a
 * program. For the latter, the fixture writes a shell script that dumps its arguments to a file,
 * and the tests poll for that file to see what was passed. Refusals are counted as warnings, so
 * the log capture has to exist before the Open calls.
 */
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include "TempDir.h"
#include "engine/core/RecordingUrlOpener.h"
#include "engine/core/ScopedLogCapture.h"
#include "engine/core/SystemUrlOpener.h"

namespace engine {
namespace {

using testing_support::TempDir;

// The last two entries have a web scheme and a host, so it is the space and the line break alone
// that must get them refused.
const char* const kRefused[] = {"file:///etc/passwd", "javascript:alert(1)", "--help", "",
                                "https://x.io/a b",   "http://x.io/\nrm"};

TEST(RecordingUrlOpener, RecordsWebAddressesAndRefusesTheRest) {
    RecordingUrlOpener opener;
    ScopedLogCapture log;
    EXPECT_TRUE(opener.Open("https://example.com/intent/tweet?text=a+b"));
    // The same address is opened twice on purpose: the record keeps duplicates and their order.
    EXPECT_TRUE(opener.Open("https://example.com/intent/tweet?text=a+b"));
    for (const char* url : kRefused) EXPECT_FALSE(opener.Open(url)) << url;
    EXPECT_EQ(opener.opened(),
              (std::vector<std::string>{"https://example.com/intent/tweet?text=a+b",
                                        "https://example.com/intent/tweet?text=a+b"}));
    // One warning for each refused address and none for the accepted ones.
    EXPECT_EQ(log.Count(LogLevel::Warning), std::size(kRefused));
    // One refused address contains a line break. It must not reach the log raw, or a single
    // message would read as two lines.
    for (const auto& line : log.lines()) EXPECT_EQ(line.text.find('\n'), std::string::npos);
}

TEST(RecordingUrlOpener, PassesOnOnlyWhatItAccepts) {
    auto inner = std::make_unique<RecordingUrlOpener>();
    // Taken before the move below. Moving a unique_ptr hands over ownership without relocating the
    // object, so this reference stays good while the outer opener holds the inner one.
    const RecordingUrlOpener& passedOn = *inner;
    RecordingUrlOpener opener(std::move(inner));
    ScopedLogCapture log;
    EXPECT_TRUE(opener.Open("https://example.com/a"));
    for (const char* url : kRefused) EXPECT_FALSE(opener.Open(url)) << url;
    EXPECT_EQ(opener.opened(), std::vector<std::string>{"https://example.com/a"});
    EXPECT_EQ(passedOn.opened(), opener.opened());
}

// A stand-in opener that writes each argument it gets on its own line.
class SystemUrlOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        script_ = dir_.path() / "opener.sh";
        output_ = dir_.path() / "args.txt";
        // The temporary stream closes at the end of this statement, so the script is complete
        // before it is made executable. The script writes to args.tmp and then renames it, which
        // means args.txt appears only with its full contents and a poller cannot read half of it.
        std::ofstream(script_) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \""
                               << (dir_.path() / "args.tmp").string() << "\"\nmv \""
                               << (dir_.path() / "args.tmp").string() << "\" \"" << output_.string()
                               << "\"\n";
        ::chmod(script_.c_str(), 0755);
    }

    // What the opener wrote, once it has finished (waits at most 10 s).
    std::string WaitForArguments() {
        for (int i = 0; i < 1000 && !std::filesystem::exists(output_); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // After a timeout the file does not open and the result is an empty string, which then
        // fails the caller's comparison.
        std::ifstream in(output_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    TempDir dir_;
    std::filesystem::path script_;
    std::filesystem::path output_;
};

TEST_F(SystemUrlOpenerTest, PassesTheAddressAsOneArgumentWithoutAShell) {
    SystemUrlOpener opener(script_.string());
    // Mixes command substitution, a separator, a variable, a pipe, backticks and both kinds of
    // quote. The text has to arrive byte for byte as one argument, so nothing may expand or split
    // it.
    const std::string url =
        "https://example.com/x?text=a+b&c=$(touch%20pwned);touch${IFS}pwned2|`id`'\"";
    ASSERT_TRUE(opener.Open(url));
    EXPECT_EQ(WaitForArguments(), url + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "pwned"));
    EXPECT_FALSE(std::filesystem::exists("pwned2"));
}

TEST_F(SystemUrlOpenerTest, ProgramComesFromTheEnvironment) {
    ::setenv("DESKBOUND_URL_OPENER", script_.c_str(), 1);
    SystemUrlOpener fromEnv;
    ::unsetenv("DESKBOUND_URL_OPENER");
    // Built after the variable is gone, while fromEnv still reports the script: the program is
    // chosen at construction, not at each Open.
    SystemUrlOpener plain;
    EXPECT_EQ(fromEnv.program(), script_.string());
    EXPECT_EQ(plain.program(), "xdg-open");
    ASSERT_TRUE(fromEnv.Open("http://localhost/"));
    EXPECT_EQ(WaitForArguments(), "http://localhost/\n");
}

TEST_F(SystemUrlOpenerTest, RefusesNonWebAddressesWithoutStartingAnything) {
    SystemUrlOpener opener(script_.string());
    ScopedLogCapture log;
    for (const char* url : kRefused) EXPECT_FALSE(opener.Open(url)) << url;
    EXPECT_EQ(log.Count(LogLevel::Warning), std::size(kRefused));
    // A started script would run in its own process and finish later, so an immediate check could
    // miss it.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(std::filesystem::exists(output_));
}

TEST_F(SystemUrlOpenerTest, MissingProgramIsAWarningAndFalse) {
    SystemUrlOpener opener((dir_.path() / "no-such-opener").string());
    ScopedLogCapture log;
    EXPECT_FALSE(opener.Open("https://example.com/"));
    ASSERT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains("no-such-opener"));
}

}  // namespace
}  // namespace engine
