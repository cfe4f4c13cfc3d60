#pragma once

#include "app/Options.h"
#include "engine/app/StartTimes.h"

// Plays the game in a window with sound; returns the process's exit status.
// `startTimes` was started at the top of main; the phases up to the first
// frame are marked there, and reported with --report-start-up.
int RunWindowed(const Options& options, engine::StartTimes& startTimes);
