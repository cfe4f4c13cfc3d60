#include "app/GameFiles.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/DataFolder.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kShareName = "deskbound";
// One file every data folder holds.
constexpr const char* kMarker = "settings.json";
constexpr const char* kBuildNote = "deskbound-data.txt";

}  // namespace

std::optional<GameFiles> LocateGameFiles(const Options& o) {
    const fs::path self = engine::DataFolder::ExecutablePath();
    const fs::path share = engine::DataFolder::InstalledShare(self, kShareName);
    GameFiles files;
    if (!o.dataDir.empty()) {
        files.dataDir = o.dataDir;
        return files;
    }
    std::vector<fs::path> candidates{share};
    // The build leaves a note beside its binary naming the source tree's
    // data; an installed copy has none, so it never reads a clone that
    // happens to be on the disk.
    if (!self.empty()) {
        std::ifstream note(self.parent_path() / kBuildNote);
        std::string line(4096, '\0');
        if (note && note.getline(line.data(), static_cast<std::streamsize>(line.size()))) {
            line.resize(std::char_traits<char>::length(line.c_str()));
            if (!line.empty()) candidates.emplace_back(line);
        }
    }
    const engine::DataFolder::Result found = engine::DataFolder::Find(candidates, kMarker);
    if (!found.found()) {
        std::fprintf(stderr, "deskbound: no data folder (looked in %s); name one with --data DIR\n",
                     found.Where().c_str());
        return std::nullopt;
    }
    files.dataDir = found.folder.string();
    return files;
}
