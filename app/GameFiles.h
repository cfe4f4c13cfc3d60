#pragma once

#include <optional>
#include <string>

#include "app/Options.h"

// Where this run reads its files from. An installed binary finds them at
// <prefix>/share/deskbound; the binary in its build folder falls back on the
// source tree it was built from (named in a note the build puts beside it);
// --data overrides the data files.
struct GameFiles {
    std::string dataDir;  // the tuning, state-graph and settings files
};

// Empty, after one line on stderr naming where it looked, when there is no
// data folder.
[[nodiscard]] std::optional<GameFiles> LocateGameFiles(const Options& options);

// One line naming an output of this run (--trace, --record) that is a file
// the run reads or keeps: the script, the recording it replays, the player's
// store or last game, a data file, or the other output. Writing it would
// destroy it, so the run does not start. Links, hard links and other
// spellings of a name count as the same file. Empty when all are apart.
[[nodiscard]] std::string OutputClash(const Options& options, const GameFiles& files);
