#include "app/Options.h"

#include <cstdio>

#include <CLI/CLI.hpp>

std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
    CLI::App cli{"Deskbound: an office-management game. Without --headless it opens a window."};
    cli.add_flag("--headless", o.headless, "Run without a window, with a fixed time step");
    cli.add_option(
        "--seed", o.seed,
        "Seed of the game's random source (headless default 1; a window picks a new one)");
    cli.add_option("--dt", o.dt, "Headless time step in seconds (default 1/60)")
        ->check(CLI::Range(1e-4, 1.0));
    cli.add_option("--seconds", o.seconds, "Stop after this much game time, in seconds")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--days", o.days, "Stop after this many day ends, over all games")
        ->check(CLI::NonNegativeNumber);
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
        ->check(CLI::PositiveNumber);
    cli.add_option("--quality", o.quality,
                   "Windowed: render quality lowest, low, medium or high (default auto: chosen "
                   "from the first seconds' frame times and remembered)")
        ->check(CLI::IsMember({"auto", "lowest", "low", "medium", "high", "0", "1", "2", "3"}));
    auto* autoplay = cli.get_option("--autoplay");
    cli.get_option("--script")->excludes(autoplay);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "deskbound: %s (see --help)\n", e.what());
        return 2;
    }
    if (!o.screenshot.empty() && o.headless) {
        std::fprintf(stderr, "deskbound: --screenshot needs the window; drop --headless\n");
        return 2;
    }
    return std::nullopt;
}
