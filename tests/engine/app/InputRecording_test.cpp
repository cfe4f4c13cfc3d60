/*
 * Checks how an input recording is written as text, parsed back and refused when damaged. Sample
 * builds one recording that both the round trip and the cut-short test use, so a change to it
 * reaches both. The refusal tests are tables: each row must make Parse or Load throw
 * InputRecording::Error with the given message. The last two tests put FIFOs, device links and
 * oversized files in the way of the loader and the folder digest, which must return without
 * blocking.
 */
#include "engine/app/InputRecording.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/engine/core/TempDir.h"

namespace engine {
namespace {

using testing_support::TempDir;

using Kind = PointerRouter::Kind;

InputRecording Sample() {
    InputRecording r;
    r.version = "0.1.0";
    // The largest 64-bit unsigned value: a reader that went through a signed type or a double
    // would not bring it back.
    r.seed = 18446744073709551615ull;
    r.tickBase = 1735100000123ull;
    // 0.1 has no exact binary form, so the equality check after parsing holds only if enough
    // digits are written.
    r.maxStep = 0.1;
    r.dataDigest = "0123456789abcdef";
    r.screen.width = 1280;
    r.screen.height = 720;
    r.options = {{"hints", "on"}, {"mode", "plain-1.2"}};
    // The last stored line is the same word that closes a recording, so the parser must not take
    // it for the end of the file.
    r.store = {"deskbound-store 1", "_best=12", "end"};
    InputRecording::Frame first;
    first.microseconds = 250000;
    InputRecording::Frame press;
    press.microseconds = 16667;
    // Spaces separate the items of a frame line and a percent sign starts an escape, so the last
    // two names come back whole only if both characters are escaped.
    press.presses = {"play", "employee 12 request-decline", "100%"};
    press.events = {{Kind::Down, 0, {640.5f, 586.0f}},
                    {Kind::Move, 0, {641.25f, 0.1f}},
                    {Kind::Up, 0, {-1.0e6f, -1.0e6f}},
                    {Kind::Wheel, PointerRouter::kScriptedPointer, {10.0f, 20.5f}, -120.25f}};
    InputRecording::Frame resized;
    // A frame of no duration is valid and must survive the round trip, as must a screen that
    // differs from the header's 1280 by 720.
    resized.microseconds = 0;
    resized.paused = true;
    resized.screen.width = 600;
    resized.screen.height = 900;
    // A phone's: three pixels a point, a notch and a home bar.
    resized.screen.pixelRatio = 3.0f;
    resized.screen.safe = {47.0f, 0.0f, 34.5f, 0.0f};
    // The pointer number is 2^30 - 1, far above the small ones used in the frame before.
    resized.events = {{Kind::Down, 1073741823, {3.0f, 4.0f}}};
    resized.keys = {KeyRouter::Key::Pause, KeyRouter::Key::Enter};
    for (const auto& f : {first, press, resized}) r.AddFrame(f);
    r.complete = true;
    return r;
}

TEST(InputRecording, WhatIsWrittenReadsBackExactly) {
    const InputRecording r = Sample();
    const std::string text = r.Serialize();
    // The second argument is only the name that error messages begin with; the text itself comes
    // from memory.
    const InputRecording back = InputRecording::Parse(text, "game.replay");
    EXPECT_EQ(back.version, r.version);
    EXPECT_EQ(back.seed, r.seed);
    EXPECT_EQ(back.tickBase, r.tickBase);
    EXPECT_EQ(back.maxStep, r.maxStep);
    EXPECT_EQ(back.dataDigest, r.dataDigest);
    EXPECT_EQ(back.screen.width, 1280);
    EXPECT_EQ(back.screen.height, 720);
    EXPECT_EQ(back.options, r.options);
    EXPECT_EQ(back.Option("hints"), "on");
    // An option that was not recorded reads as an empty string rather than throwing.
    EXPECT_EQ(back.Option("weather"), "");
    EXPECT_EQ(back.store, r.store);
    EXPECT_EQ(back.Frames(), r.Frames());
    EXPECT_EQ(back.frameCount(), 3u);
    EXPECT_TRUE(back.complete);
    // Writing the parsed copy again must give the same text, which also covers what the checks
    // above do not compare one by one.
    EXPECT_EQ(back.Serialize(), text);
}

TEST(InputRecording, ARecordingCutShortPlaysAsFarAsItGoes) {
    std::string text = Sample().Serialize();
    // Takes off the closing line, four bytes with its newline, and leaves the three frames whole.
    text.resize(text.size() - std::string("end\n").size());
    text += "16667 d0:1";  // the line being written when the game stopped
    const InputRecording r = InputRecording::Parse(text, "game.replay");
    EXPECT_FALSE(r.complete);
    // The half-written line has no second coordinate and no newline. It is dropped rather than
    // refused, so the count stays at 3 and only the complete flag tells that the end is lacking.
    EXPECT_EQ(r.frameCount(), 3u);
}

TEST(InputRecording, BadFilesAreOneLineNamingTheLine) {
    const std::string good = "deskbound-replay 1\nseed 1\nticks 2\nscreen 10 10\nframes\n";
    struct Case {
        std::string text;
        std::string expected;  // the start of the message
    };
    const std::vector<Case> cases = {
        {"", "r:0: the file is empty"},
        {"hello\n", "r:1: not a Deskbound recording"},
        {"deskbound-replay 2\n", "r:1: recording format 2 is not 1"},
        {"deskbound-replay 1\nseed -1\n", "r:2: the seed is not a whole number"},
        {"deskbound-replay 1\nseed 1\nframes\n", "r:3: the header lacks"},
        {"deskbound-replay 1\nseed 1\nticks 2\nscreen 0 10\n", "r:4: the screen must be"},
        {"deskbound-replay 1\nmax-step nan\n", "r:2: max-step must be"},
        {"deskbound-replay 1\nseed 1\nticks 2\n", "r:3: the recording stops before its frames"},
        {"deskbound-replay 1\nweather fine\n", "r:2: unknown header line"},
        {"deskbound-replay 1\noption hints o n\n", "r:2: unknown header line"},
        {"deskbound-replay 1\noption hi/nts on\n", "r:2: an option is"},
        {"deskbound-replay 1\noption hints on\noption hints off\n", "r:3: option hints twice"},
        {good + "16667\n10000001\n", "r:7: a frame starts with its time"},
        {good + "16667 x0:1,2\n", "r:6: \"x0:1,2\" is not a pointer event"},
        {good + "16667 kTab\n", "r:6: \"kTab\" is not a key the game answers to"},
        {good + "16667 d0:1,inf\n", "r:6: \"d0:1,inf\" is not a pointer event"},
        {good + "16667 d0:1e9,2\n", "r:6: \"d0:1e9,2\" is not a pointer event"},
        {good + "16667  d0:1,2\n", "r:6: \"\" is not a pointer event"},
        {good + "\n", "r:6: a frame starts with its time"},
        {good + "s 10\n", "r:6: a screen line is"},
        {good + "s 10 10 0.1 0 0 0 0\n", "r:6: a screen line is"},
        {good + "s 10 10 1 -1 0 0 0\n", "r:6: a screen line is"},
        {good + "16667 w-1:1,2\n", "r:6: \"w-1:1,2\" is not a pointer event"},
        {good + "end\n16667\n", "r:7: nothing may follow"},
        {good + "16667 b\n", "r:6: \"b\" is not a press"},
        {good + "16667 b" + std::string(65, 'x') + "\n", "r:6: \"bxxx"},
        {good + "16667 ba%2\n", "r:6: \"ba%2\" is not a press"},
        {good + std::string(InputRecording::kMaxLineBytes + 1, '1') + "\n",
         "r:6: the line is too long"},
    };
    for (const Case& c : cases) {
        // Cut to 60 characters because one row is longer than the longest line allowed and would
        // flood the output.
        SCOPED_TRACE(c.text.substr(0, 60));
        try {
            (void)InputRecording::Parse(c.text, "r");
            ADD_FAILURE() << "accepted";
        } catch (const InputRecording::Error& e) {
            const std::string what = e.what();
            // Searching backwards from position 0 can match only at the start, so this is a test
            // for a prefix.
            EXPECT_EQ(what.rfind(c.expected, 0), 0u) << what;
            EXPECT_EQ(what.find('\n'), std::string::npos);
        }
    }
}

TEST(InputRecording, AFileThatIsNoRecordingIsRefusedWithoutWaiting) {
    TempDir tmp;
    const std::filesystem::path fifo = tmp.path() / "fifo";
    // Opening a FIFO for reading normally blocks until a writer comes, and none ever does here, so
    // a loader that simply opened it would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::filesystem::path path;
        std::string expected;
    };
    // /dev/zero would never reach an end if it were read. The last row has a newline in its file
    // name, which the message must show as a backslash and an n so that it stays on one line.
    const Case cases[] = {
        {fifo, "fifo: cannot read the recording (not a regular file)"},
        {"/dev/zero", "/dev/zero: cannot read the recording (not a regular file)"},
        {tmp.path(), "cannot read the recording (not a regular file)"},
        {tmp.path() / "missing", "missing: cannot read the recording (No such file"},
        {tmp.path() / "two\nlines", "two\\nlines: cannot read the recording"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        try {
            (void)InputRecording::Load(c.path);
            ADD_FAILURE() << "accepted";
        } catch (const InputRecording::Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

TEST(InputRecording, TheDataDigestReadsOnlyRegularFilesAndNeverWaits) {
    TempDir tmp;
    // The temporary stream closes at the end of the statement, so the contents are on disk before
    // the digest is taken.
    std::ofstream(tmp.path() / "a.json") << "{}";
    const std::string plain = InputRecording::DigestFolder(tmp.path());
    ASSERT_EQ(::mkfifo((tmp.path() / "fifo.json").c_str(), 0600), 0);
    // The link has a data file's ending but leads to an endless device; following it and reading
    // would never finish.
    std::filesystem::create_symlink("/dev/zero", tmp.path() / "zero.json");
    const std::string odd = InputRecording::DigestFolder(tmp.path());
    // The odd entries still change the digest although their contents are not read, and a second
    // run over the same folder must agree with the first.
    EXPECT_NE(odd, plain);
    EXPECT_EQ(InputRecording::DigestFolder(tmp.path()), odd);
    // Larger than a data file may be: its name alone counts.
    std::ofstream(tmp.path() / "a.json") << std::string(2u << 20, ' ');
    const std::string large = InputRecording::DigestFolder(tmp.path());
    // The same name grows from 2 MiB to 3 MiB. The digest must not move, since neither size has
    // its contents read.
    std::ofstream(tmp.path() / "a.json") << std::string(3u << 20, ' ');
    EXPECT_EQ(InputRecording::DigestFolder(tmp.path()), large);
}

}  // namespace
}  // namespace engine
