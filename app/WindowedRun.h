#pragma once

#include "app/Options.h"

// Plays the game in a window with sound; returns the process's exit status.
int RunWindowed(const Options& options);
