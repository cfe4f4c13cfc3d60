#pragma once

#include <string>

#include "app/Options.h"

// Exit status of a run that played but lost some of its output (the trace,
// the summary, a screenshot or a save); 2 is for bad input, before anything
// runs.
inline constexpr int kExitOutputLost = 3;

// The recording's option that says whether the window showed the first
// game's hints ("on" or "off").
inline constexpr const char* kHintsOption = "hints";

// Call first thing in main: when the process was started with stdout closed,
// fills the slot with /dev/null (so that no file opened later becomes stdout)
// and remembers it.
void GuardStandardStreams();
[[nodiscard]] bool StandardOutputWasClosed();

// Writes line and a line break to stdout and flushes; empty on success,
// otherwise one line saying what was lost and why.
[[nodiscard]] std::string WriteSummaryLine(const std::string& line);

// Says in one line that the run ran out of memory, naming the address-space
// limit it met if there is one; returns the exit status for it.
int ReportOutOfMemory();

// Plays the game without a window, with a fixed step, as fast as the machine
// goes; returns the process's exit status.
int RunHeadless(const Options& options);
