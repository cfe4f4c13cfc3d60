#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What the command line asked for. Every value is checked by the parser, so
// the runs can trust it.
struct Options {
    bool headless = false;
    std::optional<std::uint64_t> seed;  // headless default 1; windowed: a new game each run
    double dt = 1.0 / 60.0;             // seconds of game time per headless frame
    std::optional<double> seconds;      // stop after this much game time
    std::optional<int> days;            // stop after this many day ends, over all games
    bool untilGameOver = false;         // stop at the first lose
    std::string autoplay;               // policy name, empty for none
    std::string script;                 // path, empty for none
    std::string trace;                  // path, empty for none
    bool summary = false;
    std::string dataDir;     // empty: the built-in data folder
    std::string storeDir;    // empty: the player's own store
    std::string screenshot;  // windowed: write a PNG of the last frame
    int frames = 0;          // windowed: with a screenshot, frames to render
    std::string quality;     // windowed: "auto" (empty) or a RenderQuality level name
    int windowWidth = 0;     // windowed: points, 0 for the default size
    int windowHeight = 0;
    std::string record;          // windowed: also write the game's recording here
    std::string replay;          // headless: play a recording again
    bool reportStartUp = false;  // windowed: print how long the first frame took to come
    bool verbose = false;        // the log's information lines go to stderr too
    bool hints = false;          // a script or an automatic player gets the first game's hints
};

// The millisecond tick count a seeded game's clock starts from: the names
// made up from it then follow from the seed alone, and differ between seeds.
constexpr std::uint64_t SeededTickBase(std::uint64_t seed) {
    return seed * 7919u;
}

// Parses argv; on a bad flag prints one line to stderr and returns the exit
// status (2), on --help prints the help and returns 0. Otherwise empty.
std::optional<int> ParseOptions(int argc, char** argv, Options& out);
