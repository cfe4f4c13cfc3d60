#pragma once

#include "app/Options.h"

// Plays the game without a window, with a fixed step, as fast as the machine
// goes; returns the process's exit status.
int RunHeadless(const Options& options);
