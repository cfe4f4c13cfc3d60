// The headless command line: reproducible runs, and failures that stop
// before anything is played.
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/play/PlayRun.h"

namespace play_test {
namespace {

class CommandLineTest : public ::testing::Test {
protected:
    PlayDir dir;
};

class ReproducibleTest : public CommandLineTest,
                         public ::testing::WithParamInterface<const char*> {};

TEST_P(ReproducibleTest, SameSeedSameBytesOtherSeedOtherBytes) {
    // Fifteen days at the default step: hires, requests, for most a lose;
    // the stores kept apart so that no run sees another's result.
    auto run = [&](const std::string& seed, const std::string& store) {
        return dir.Run({"--seed", seed, "--autoplay", GetParam(), "--seconds", "30", "--summary",
                        "--store-dir", (dir.root() / store).string(), "--trace",
                        (dir.root() / (store + ".jsonl")).string()});
    };
    const RunResult a = run("7", "a");
    const RunResult b = run("7", "b");
    const RunResult c = run("8", "c");
    for (const RunResult* r : {&a, &b, &c}) {
        ASSERT_EQ(r->status, 0) << r->err;
        // The coordinator's warning is for a real fault: the menu, the games
        // and the way out of them never ask for a coordinator that is not there.
        EXPECT_EQ(r->err.find("[warning]"), std::string::npos) << r->err;
    }
    ASSERT_GE(a.Events("day_end").size(), 2u);
    ASSERT_FALSE(a.Events("press").empty());
    EXPECT_TRUE(a.traceText == b.traceText) << "the same run gave two traces";
    EXPECT_EQ(a.out, b.out) << "the same run gave two summaries";
    EXPECT_FALSE(a.traceText == c.traceText) << "seeds 7 and 8 gave the same trace";
}

INSTANTIATE_TEST_SUITE_P(Policies, ReproducibleTest,
                         ::testing::Values("idle", "greedy", "careful", "random"));

struct BadRun {
    const char* name;
    std::vector<std::string> args;    // "{dir}" stands for the test's folder
    std::string script;               // written to {dir}/play.txt when not empty
    std::string mentions;             // the error line names this
    json gameStats = json::object();  // fields overridden in game_stats.json
};

class BadRunTest : public CommandLineTest, public ::testing::WithParamInterface<BadRun> {};

TEST_P(BadRunTest, OneLineAndStatusTwo) {
    const BadRun& c = GetParam();
    if (!c.script.empty()) dir.Script(c.script);
    dir.Set("game_stats.json", c.gameStats);
    std::vector<std::string> args;
    for (std::string a : c.args) {
        if (const auto at = a.find("{dir}"); at != std::string::npos) {
            a.replace(at, 5, dir.root().string());
        }
        args.push_back(a);
    }
    const RunResult r = dir.Run(args);
    EXPECT_EQ(r.status, 2);
    ASSERT_FALSE(r.err.empty());
    EXPECT_EQ(r.err.back(), '\n');
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "more than one line:\n" << r.err;
    EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_FALSE(std::filesystem::exists(dir.tracePath())) << "nothing may run";
}

INSTANTIATE_TEST_SUITE_P(
    Failures, BadRunTest,
    ::testing::Values(
        BadRun{"ScriptLineWithoutTime",
               {"--script", "{dir}/play.txt"},
               "at 0 press play\n# fine so far\nat soon press cv-accept\n",
               "play.txt:3:"},
        BadRun{"ScriptUnknownButton",
               {"--script", "{dir}/play.txt"},
               "at 0 press play\nat 2 press cv-hire\n",
               "play.txt:2: unknown button 'cv-hire'"},
        BadRun{"ScriptNoSuchEmployeeButton",
               {"--script", "{dir}/play.txt"},
               "at day 1 press employee 0 fire\n",
               "play.txt:1:"},
        BadRun{"RecordingWithABadEvent",
               {"--replay", "{dir}/play.txt"},
               "deskbound-replay 1\nseed 1\nticks 2\nscreen 10 10\nframes\n16667\n16667 x0:1,2\n",
               "play.txt:7: \"x0:1,2\" is not a pointer event"},
        BadRun{"NotARecording", {"--replay", "{dir}/play.txt"}, "at 0 press play\n", "play.txt:1:"},
        BadRun{"ReplayWithItsOwnSeed",
               {"--replay", "{dir}/play.txt", "--seed", "3"},
               "deskbound-replay 1\n",
               "--seed"},
        BadRun{"StartUpReportWithoutAWindow",
               {"--headless", "--report-start-up", "--days", "1"},
               "",
               "--report-start-up times the window"},
        BadRun{"UnknownPolicy", {"--autoplay", "clever", "--days", "1"}, "", "clever"},
        BadRun{"MissingDataFolder", {"--data", "{dir}/nowhere", "--days", "1"}, "", "nowhere"},
        BadRun{"BadTuning",
               {"--days", "1"},
               "",
               "DayDurationInSeconds",
               {{"DayDurationInSeconds", 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandLineTest, ScriptStopsAtAButtonThatIsNotVisible) {
    // No CV is pending at 1 s: the panel is hidden.
    dir.Script("at 0 press play\nat 1 press cv-accept\nat 3 press cv-reject\n");
    const RunResult r = dir.Run({"--script", (dir.root() / "play.txt").string(), "--seconds", "5"});
    EXPECT_EQ(r.status, 2);
    const std::vector<std::string> errors = r.RunnerErrors();
    ASSERT_EQ(errors.size(), 1u) << r.err;
    EXPECT_NE(errors[0].find("play.txt:2: button 'cv-accept' is not visible"), std::string::npos)
        << errors[0];
    // The run stops there: the play press is traced, nothing after the failure.
    EXPECT_GE(r.IndexOf("press", {{"button", "play"}}), 0);
    EXPECT_EQ(r.IndexOf("press", {{"button", "cv-accept"}}), -1);
    ASSERT_FALSE(r.trace.empty());
    EXPECT_LT(r.trace.back()["t"].get<double>(), 1.1);
}

TEST_F(CommandLineTest, NothingToDoStopsAfterOneFrameWithANote) {
    const RunResult r = dir.Run({"--summary"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.RunnerErrors().size(), 1u) << r.err;
    const json summary = json::parse(r.out, nullptr, /*allow_exceptions=*/false);
    EXPECT_EQ(summary.value("frames", -1), 1) << r.out;
    EXPECT_EQ(summary.value("scene", -1), 0) << r.out;
}

TEST_F(CommandLineTest, APlainGameIsQuietOnStderrAndVerboseAddsTheInformationLines) {
    // Played to the loss, where the advert service's callbacks log their lines.
    const std::vector<std::string> game = {"--seed", "3", "--autoplay", "careful",
                                           "--until-game-over"};
    const RunResult plain = dir.Run(game);
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_FALSE(plain.Events("lose").empty());
    ASSERT_FALSE(plain.Events("advert").empty());
    EXPECT_EQ(plain.err, "");

    // A store of its own, so that it does not see the first run's result.
    std::vector<std::string> verbose = game;
    verbose.insert(verbose.end(), {"--verbose", "--store-dir", (dir.root() / "other").string()});
    const RunResult told = dir.Run(verbose);
    ASSERT_EQ(told.status, 0) << told.err;
    EXPECT_NE(told.err.find("[info] HandleInterstitialLoaded event received\n"), std::string::npos)
        << told.err;
    EXPECT_TRUE(told.traceText == plain.traceText) << "--verbose changed the game";
}

TEST(CommandLineHelp, ReadsAsWrittenForAPerson) {
    const PlayDir dir;
    const RunResult help = RunBinary({"--help"}, dir.root());
    ASSERT_EQ(help.status, 0) << help.err;
    // None of the parser's own annotations: types, ranges, sets, exclusions.
    for (const char* annotation : {"UINT", "INT", "FLOAT", "TEXT", "Excludes", "Needs", "{",
                                   "18446744073709551615", "0,1,2,3", "REQUIRED"}) {
        EXPECT_EQ(help.out.find(annotation), std::string::npos) << annotation << " in\n"
                                                                << help.out;
    }
    std::istringstream lines(help.out);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LE(line.size(), 79u) << line;
    }
    // Every flag names its value as the text does, each with words of its own.
    for (const char* flag : {"--seed N ", "--days D ", "--seconds S ", "--dt S ", "--trace FILE ",
                             "--quality LEVEL ", "--verbose ", "--replay FILE "}) {
        EXPECT_NE(help.out.find(std::string("\n  ") + flag), std::string::npos) << flag;
    }
    // Each description stands apart from its flag, --days's too (the
    // parser's annotations once ran into it).
    const std::size_t days = help.out.find("\n  --days D  ");
    ASSERT_NE(days, std::string::npos) << help.out;
    const std::size_t text = help.out.find_first_not_of(' ', days + 11);
    EXPECT_EQ(help.out.compare(text, 18, "Stop after D days "), 0) << help.out;
    EXPECT_NE(help.out.find("Usage: deskbound [OPTIONS]\n"), std::string::npos) << help.out;
    // The exit statuses, 3 among them, however the lines are broken.
    std::string words;
    std::istringstream all(help.out);
    for (std::string word; all >> word;) words += word + " ";
    EXPECT_NE(words.find("; 3 when the game played but output was lost"), std::string::npos)
        << help.out;
}

}  // namespace
}  // namespace play_test
