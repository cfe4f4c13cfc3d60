#pragma once

#include "app/Options.h"

// Plays the game in the browser page: hands the frames to the browser and
// returns at once, leaving the game running. Returns the exit status: 0, or
// 2 for bad data, 1 when the page cannot show the game (the page is told why).
// fixedStep: the page asked for a fixed time step (options.dt).
int RunWeb(const Options& options, bool fixedStep);
