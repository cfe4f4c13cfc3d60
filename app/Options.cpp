#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>

#include <CLI/CLI.hpp>

#include "engine/core/OneLine.h"
#include "engine/core/ParseNumber.h"

namespace {

// CLI11 lets NaN through its range checks, wraps "-1" into an unsigned seed
// and prints DBL_MAX in full; these say what is wanted in a few words.
CLI::Validator FiniteBetween(double min, double max, const std::string& range) {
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

}  // namespace

std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
    CLI::App cli{"Deskbound: an office-management game. Without --headless it opens a window."};
    // Wide enough that every flag and its type stay apart from their text
    // (the man page is made from this help).
    cli.get_formatter()->column_width(34);
    cli.set_version_flag("--version", std::string("deskbound ") + DESKBOUND_VERSION);
    cli.footer(
        "Exit status: 0 done; 1 no window could be opened; 2 bad flag, script or data file "
        "(nothing ran); 3 ran, but output was lost (the trace, the summary, a screenshot or a "
        "save could not be written; the line before says which).");
    cli.add_flag("--headless", o.headless, "Run without a window, with a fixed time step");
    cli.add_option(
           "--seed", o.seed,
           "Seed of the game's random source (headless default 1; a window picks a new one)")
        ->check(WholeBetween<std::uint64_t>(0, std::numeric_limits<std::uint64_t>::max()));
    cli.add_option("--dt", o.dt, "Headless time step in seconds (default 1/60)")
        ->check(FiniteBetween(1e-4, 1.0, "from 0.0001 to 1"));
    cli.add_option("--seconds", o.seconds, "Stop after this much game time, in seconds")
        ->check(FiniteBetween(0, 1e9, "from 0 to 1e9"));
    cli.add_option("--days", o.days, "Stop after this many day ends, over all games")
        ->check(WholeBetween<int>(0, std::numeric_limits<int>::max()));
    cli.add_flag("--until-game-over", o.untilGameOver, "Stop when a game is lost");
    cli.add_option("--autoplay", o.autoplay, "Automatic player: idle, greedy, careful or random")
        ->check(CLI::IsMember({"idle", "greedy", "careful", "random"}));
    cli.add_option("--script", o.script, "Play the actions of a script file")
        ->check(CLI::ExistingFile);
    cli.add_option("--trace", o.trace, "Write one JSON object a line for every game event");
    cli.add_flag("--summary", o.summary, "Print the whole final state, with the labels on screen");
    cli.add_option("--data", o.dataDir, "Folder of tuning, state-graph and settings files")
        ->check(CLI::ExistingDirectory);
    cli.add_option("--store-dir", o.storeDir,
                   "Folder of the stored results (default: the player's)");
    cli.add_option("--screenshot", o.screenshot, "Windowed: write a PNG of the last frame");
    cli.add_option("--frames", o.frames, "Windowed: frames to render before the screenshot")
        ->check(WholeBetween<int>(1, 1000000));
    std::string windowSize;
    cli.add_option("--window-size", windowSize,
                   "Windowed: the window's size in points, WIDTHxHEIGHT (default 1280x720)")
        ->check(CLI::Validator(
            [](const std::string& s) -> std::string {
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
            "WIDTHxHEIGHT"));
    cli.add_option("--quality", o.quality,
                   "Windowed: render quality lowest, low, medium or high (default auto: chosen "
                   "from the first seconds' frame times and remembered)")
        ->check(CLI::IsMember({"auto", "lowest", "low", "medium", "high", "0", "1", "2", "3"}));
    cli.add_option("--record", o.record,
                   "Windowed: write a recording of the game here too (the last game is always "
                   "kept as last-game.replay in the store folder)");
    cli.add_option("--replay", o.replay,
                   "Headless: play a recording again, frame for frame, to the same trace")
        ->check(CLI::ExistingFile)
        ->excludes(cli.get_option("--seed"), cli.get_option("--dt"), cli.get_option("--autoplay"),
                   cli.get_option("--script"));
    cli.add_flag("--report-start-up", o.reportStartUp,
                 "Windowed: print to stderr how long the first frame took to show, from process "
                 "start, phase by phase");
    auto* autoplay = cli.get_option("--autoplay");
    cli.get_option("--script")->excludes(autoplay);
    try {
        cli.parse(argc, argv);
        if (!windowSize.empty()) {
            char x = 0;
            std::sscanf(windowSize.c_str(), "%d%c%d", &o.windowWidth, &x, &o.windowHeight);
        }
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "deskbound: %s (see --help)\n", e.what());
        return 2;
    }
    if (!o.script.empty() && !o.trace.empty()) {
        // Writing the trace would destroy the script it plays.
        std::error_code ec;
        if (std::filesystem::equivalent(o.script, o.trace, ec)) {
            std::fprintf(stderr, "deskbound: --trace %s is the script file; pick another file\n",
                         engine::OneLine(o.trace).c_str());
            return 2;
        }
    }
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
    if (!o.replay.empty() && !o.headless) {
        std::fprintf(stderr, "deskbound: --replay plays without a window; add --headless\n");
        return 2;
    }
    return std::nullopt;
}
