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
