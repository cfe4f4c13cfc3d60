#pragma once

#include <optional>

#include "app/Options.h"

// Plays the game in the browser page: hands the frames to the browser and
// returns at once, leaving the game running. Returns the exit status: 0, or
// 2 for bad data, 1 when the page cannot show the game (the page is told why).
// fixedStep: the page asked for a fixed time step (options.dt).
int RunWeb(const Options& options, bool fixedStep);

// Checks the play flags the page made of its address's query (argv as main
// has it) and, when one is bad, shows the page's own words for it, with a
// way on to a normal game, and returns 2; nullopt when all are good.
std::optional<int> CheckWebAddress(int argc, char** argv);
