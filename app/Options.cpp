/*
 * Turns the command line into an Options value, or into an exit status when the program should
 * stop at once. ParseOptions registers the flags with CLI11, which checks each value with the
 * validators given here and writes it straight into the caller's Options. Help, version and bad
 * input leave the parser as exceptions and become a status there. Combinations that depend on
 * whether a window is used are checked afterwards, once the flags are all known.
 * StandardOutputWasClosed has an answer only if GuardStandardStreams ran earlier.
 */
#include "app/Options.h"

#include "app/HeadlessRun.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <limits>
#include <string>

#include <CLI/CLI.hpp>

#include "app/HelpFormatter.h"
#include "engine/core/OneLine.h"
#include "engine/core/ParseNumber.h"

namespace {

// CLI11 lets NaN through its range checks, wraps "-1" into an unsigned seed
// and prints DBL_MAX in full; these say what is wanted in a few words.
CLI::Validator FiniteBetween(double min, double max, const std::string& range) {
    // The validator outlives this call, so the lambda copies the limits and the range text. An
    // empty string means accepted; other text is the error CLI11 reports. The isfinite test is
    // what stops NaN, since both comparisons with it are false.
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            double value = 0;
            if (!engine::ParseNumber(text, value) || !std::isfinite(value) || value < min ||
                value > max) {
                return "must be a number " + range + " (got " + engine::Excerpt(text) + ")";
            }
            return {};
        },
        range);
}

// from_chars reports an overflow instead of wrapping, and takes no minus sign for an unsigned
// type, so "-1" fails as a seed. It also stops quietly at the first foreign character: "12x"
// yields 12 with ptr short of end, which is why ptr is compared too.
template <class Int>
CLI::Validator WholeBetween(Int min, Int max) {
    const std::string range = "from " + std::to_string(min) + " to " + std::to_string(max);
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            Int value = 0;
            const char* end = text.data() + text.size();
            const auto [ptr, ec] = std::from_chars(text.data(), end, value);
            if (ec != std::errc() || ptr != end || value < min || value > max) {
                return "must be a whole number " + range + " (got " + engine::Excerpt(text) + ")";
            }
            return {};
        },
        range);
}

// The status of --help or --version once their text is out: 3, after one
// line, when stdout could not take it (a full disk, a closed pipe).
int printed(const char* flag, int status) {
    // The slot was filled with /dev/null at start-up, so writing would seem to succeed; the
    // remembered flag is the one sign that nobody saw the text.
    if (StandardOutputWasClosed()) {
        std::fprintf(stderr, "deskbound: %s: stdout is closed; nothing was shown\n", flag);
        return 3;
    }
    // Text passes from cout into the C stream, and a full disk may show up only when that buffer
    // is written out, so both are flushed and tested before the status is believed.
    std::cout.flush();
    if (std::cout && std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
    // Kept before fprintf, which may change errno itself.
    const int error = errno;
    std::fprintf(stderr, "deskbound: %s: writing to stdout failed (%s)\n", flag,
                 error != 0 ? std::strerror(error) : "unknown error");
    return 3;
}

}  // namespace

// An empty result means go on with o; a number is the exit status, and o may then be partly
// filled. Flags that are not given leave their fields at the values the caller passed in.
std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
    CLI::App cli{
        "Deskbound, an office-management game. Without --headless it opens a window with "
        "sound; with it, the game plays without one, deterministic from its seed, driven "
        "by an automatic player or a script.",
        "deskbound"};
    // Written for a person: each flag's value by name, no parser annotations
    // (the man page is made from this help).
    cli.formatter(std::make_shared<HelpFormatter>());
    cli.set_help_flag("-h,--help", "Show this help and exit");
    cli.set_version_flag("--version", std::string("deskbound ") + DESKBOUND_VERSION,
                         "Show the version and exit");
    // The line break splits this into two paragraphs, which HelpFormatter::make_help wraps
    // separately. The statuses named here must stay in step with the returns below and with
    // RunHeadless.
    cli.footer(
        "Exit status: 0 when the run ended as asked; 1 when no window could be opened; 2 for a "
        "bad flag, script or data file (reported on one line, and nothing is played); 3 when "
        "the game played but output was lost (the trace, the summary, a screenshot or a saved "
        "result could not be written; the line before says which).\n"
        "The keys, the files and where to send a bug report: man 6 deskbound.");
    cli.add_flag("--verbose", o.verbose,
                 "Also print the game's information lines (the advert service's callbacks)");
    // o.seed stays empty without the flag, which lets RunHeadless choose 1 itself. The option text
    // is the value's name that HelpFormatter prints after the flag.
    cli.add_option("--seed", o.seed,
                   "The game's random seed, a whole number from 0 (default 1 without a window; "
                   "the window picks a new one each run)")
        ->option_text("N")
        ->check(WholeBetween<std::uint64_t>(0, std::numeric_limits<std::uint64_t>::max()));
    cli.add_option("--autoplay", o.autoplay,
                   "Let an automatic player play: idle, greedy, careful or random (given a "
                   "limit, careful and random play again after each loss)")
        ->option_text("PLAYER")
        ->check(CLI::IsMember({"idle", "greedy", "careful", "random"}));
    cli.add_option("--script", o.script,
                   "Press the buttons FILE says, one action a line, such as "
                   "\"at 12.5 press cv-accept\" (not with --autoplay)")
        ->option_text("FILE")
        ->check(CLI::ExistingFile);
    cli.add_flag("--hints", o.hints,
                 "Show a new player's first-game hints to --autoplay or --script too (a person "
                 "at the window always gets them); the hold each puts on the game is taken "
                 "away by pressing \"hint\"");
    // No ExistingFile check, unlike --script: this is an output and need not exist yet.
    // OutputClash later refuses a name that would overwrite something the run needs.
    cli.add_option("--trace", o.trace, "Write one JSON object a line to FILE for every game event")
        ->option_text("FILE");
    cli.add_option("--data", o.dataDir,
                   "Read the tuning, state-graph and settings files from DIR instead of the "
                   "game's own")
        ->option_text("DIR")
        ->check(CLI::ExistingDirectory);
    cli.add_option("--store-dir", o.storeDir,
                   "Keep the results in DIR (default: $XDG_DATA_HOME/deskbound, or "
                   "~/.local/share/deskbound)")
        ->option_text("DIR");

    // The group name becomes the heading that HelpFormatter::make_group prints; flags given no
    // group fall under CLI11's default one.
    const std::string headless = "Without a window";
    cli.add_flag("--headless", o.headless,
                 "Play without a window or sound, with a fixed time step (--dt)")
        ->group(headless);
    cli.add_option("--dt", o.dt,
                   "Each frame's time step: S seconds, from 0.0001 to 1 (default 1/60)")
        ->option_text("S")
        ->group(headless)
        ->check(FiniteBetween(1e-4, 1.0, "from 0.0001 to 1"));
    // Zero is accepted: RunHeadless tests its limits after a frame, so --seconds 0 still plays
    // one. The same goes for --days 0.
    cli.add_option("--seconds", o.seconds,
                   "Stop after S seconds of the run, paused or not (at most 1e9)")
        ->option_text("S")
        ->group(headless)
        ->check(FiniteBetween(0, 1e9, "from 0 to 1e9"));
    cli.add_option("--days", o.days,
                   "Stop after D days have ended, counted over all the games played (a whole "
                   "number)")
        ->option_text("D")
        ->group(headless)
        ->check(WholeBetween<int>(0, std::numeric_limits<int>::max()));
    cli.add_flag("--until-game-over", o.untilGameOver, "Stop when a game is lost")->group(headless);
    cli.add_flag("--summary", o.summary,
                 "Print the final state, with the labels on the screen, as one JSON line")
        ->group(headless);
    // get_option throws for a name not yet registered, so the five flags excluded here must be
    // added before this one.
    cli.add_option("--replay", o.replay,
                   "Play a recording of a windowed game again, frame for frame, to the same "
                   "trace; it brings its own seed, clock and presses, so not with --seed, --dt, "
                   "--autoplay or --script")
        ->option_text("FILE")
        ->group(headless)
        ->check(CLI::ExistingFile)
        ->excludes(cli.get_option("--seed"), cli.get_option("--dt"), cli.get_option("--autoplay"),
                   cli.get_option("--script"), cli.get_option("--hints"));

    const std::string windowed = "In the window";
    cli.add_option("--screenshot", o.screenshot,
                   "After --frames frames, write a PNG of the last one to FILE and quit (the "
                   "frames are drawn as fast as they go, each 1/60 s of game time)")
        ->option_text("FILE")
        ->group(windowed);
    cli.add_option("--frames", o.frames,
                   "Quit after N frames, from 1 to 1000000 (with --screenshot, the last one "
                   "is the picture)")
        ->option_text("N")
        ->group(windowed)
        ->check(WholeBetween<int>(1, 1000000));
    // CLI11 holds a reference to this string and fills it during parse, so it has to live until
    // then. It is split into width and height after parsing.
    std::string windowSize;
    cli.add_option("--window-size", windowSize,
                   "Open the window WIDTHxHEIGHT points, from 320x240 to 16384x16384 (default "
                   "1280x720, shrunk to fit the display)")
        ->option_text("WxH")
        ->group(windowed)
        ->check(CLI::Validator(
            [](const std::string& s) -> std::string {
                // The fourth field catches trailing text. "1280x720" fills three fields and
                // passes, "1280x720p" fills four and "1280x" two, and both are refused.
                int w = 0;
                int h = 0;
                char x = 0;
                char rest = 0;
                if (std::sscanf(s.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || x != 'x' ||
                    w < 320 || h < 240 || w > 16384 || h > 16384) {
                    return "must be WIDTHxHEIGHT, from 320x240 to 16384x16384";
                }
                return {};
            },
            ""));
    // Taken too, not shown: the levels' numbers, 0 (lowest) to 3 (high).
    cli.add_option("--quality", o.quality,
                   "Render quality: lowest, low, medium or high; auto, the default, chooses it "
                   "from the first seconds' frame times, lowers it while frames stay slow and "
                   "remembers it for the next run")
        ->option_text("LEVEL")
        ->group(windowed)
        ->check(CLI::IsMember({"auto", "lowest", "low", "medium", "high", "0", "1", "2", "3"}));
    cli.add_option("--record", o.record,
                   "Also write the game's recording to FILE (the last game is always kept as "
                   "last-game.replay in the store folder)")
        ->option_text("FILE")
        ->group(windowed);
    cli.add_flag("--report-start-up", o.reportStartUp,
                 "Print one line to stderr when the first frame is shown: how long it took "
                 "from the start of the process, phase by phase")
        ->group(windowed);
    // CLI11 records an exclusion on both options, so stating it once refuses the pair in either
    // order.
    auto* autoplay = cli.get_option("--autoplay");
    cli.get_option("--script")->excludes(autoplay);
    try {
        cli.parse(argc, argv);
        // The validator has already accepted the text, so the three fields are sure to be read. An
        // empty string means the flag was not given, and the window keeps its default size.
        if (!windowSize.empty()) {
            char x = 0;
            std::sscanf(windowSize.c_str(), "%d%c%d", &o.windowWidth, &x, &o.windowHeight);
        }
    } catch (const CLI::CallForHelp& e) {
        // Help and version requests are ParseErrors as well, so their clauses must come before the
        // general one, or --help would end as a bad flag with status 2. Clearing errno keeps
        // printed from blaming a failed write on an error left over from parsing.
        errno = 0;
        return printed("--help", cli.exit(e));
    } catch (const CLI::CallForVersion& e) {
        errno = 0;
        return printed("--version", cli.exit(e));
    } catch (const CLI::ParseError& e) {
        // The message quotes the argument, which may hold a line break.
        std::fprintf(stderr, "deskbound: %s (see --help)\n", engine::OneLine(e.what()).c_str());
        return 2;
    }
    // From here on the flags are valid one by one and are judged together. The first clash found
    // is the one reported, so a command line with several gets a single line and status 2.
    if (!o.screenshot.empty() && o.headless) {
        std::fprintf(stderr, "deskbound: --screenshot needs the window; drop --headless\n");
        return 2;
    }
    if (!o.record.empty() && o.headless) {
        std::fprintf(stderr, "deskbound: --record records the window; drop --headless\n");
        return 2;
    }
    if (o.reportStartUp && o.headless) {
        std::fprintf(stderr, "deskbound: --report-start-up times the window; drop --headless\n");
        return 2;
    }
    if (o.hints && o.autoplay.empty() && o.script.empty() && o.headless) {
        // Nobody would take the first hint away, and the game would hold for ever.
        std::fprintf(stderr, "deskbound: --hints without a window needs --autoplay or --script\n");
        return 2;
    }
    // The reverse of the checks above: this flag is refused when --headless is absent, because a
    // recording is played by RunHeadless.
    if (!o.replay.empty() && !o.headless) {
        std::fprintf(stderr, "deskbound: --replay plays without a window; add --headless\n");
        return 2;
    }
    return std::nullopt;
}
