#include "app/GameFiles.h"

#include <fmt/core.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/DataFolder.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/OneLine.h"
#include "engine/core/PosixFileSystem.h"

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

std::string OutputClash(const Options& o, const GameFiles& files) {
    struct Named {
        std::string what;
        fs::path path;
    };
    const fs::path store =
        o.storeDir.empty() ? engine::KeyValueStore::DefaultDirectory() : fs::path(o.storeDir);
    std::vector<Named> kept = {
        {"the script file", o.script},
        {"the recording it replays", o.replay},
        {"the store file", store / engine::KeyValueStore::kFileName},
        // The window writes it; a headless run must not destroy the last game.
        {"the window's own last-game.replay", store / "last-game.replay"},
    };
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(files.dataDir, ec)) {
        if (entry.is_regular_file(ec)) {
            kept.push_back({"the data file " + entry.path().filename().string(), entry.path()});
        }
    }
    const Named outputs[] = {
        {"--trace", o.trace}, {"--record", o.record}, {"--screenshot", o.screenshot}};
    for (const Named& out : outputs) {
        if (out.path.empty()) continue;
        for (const Named& other : outputs) {
            if (&other != &out && !other.path.empty() &&
                engine::PosixFileSystem::SameFile(out.path, other.path)) {
                kept.push_back({"the " + other.what + " file", other.path});
            }
        }
        for (const Named& k : kept) {
            if (k.path.empty() || !engine::PosixFileSystem::SameFile(out.path, k.path)) continue;
            return engine::OneLine(
                fmt::format("{} {} is {}; pick another file", out.what, out.path.string(), k.what));
        }
    }
    // The run rewrites the store (and the window its last game): neither may
    // be the script, or the script is set aside as a damaged store or replaced.
    if (!o.script.empty()) {
        const Named& storeFile = kept[2];
        const Named& lastGame = kept[3];
        for (const Named* k : {&storeFile, o.headless ? nullptr : &lastGame}) {
            if (!k || !engine::PosixFileSystem::SameFile(o.script, k->path)) continue;
            return engine::OneLine(
                fmt::format("--script {} is {}, which the run rewrites; pick "
                            "another file",
                            o.script, k->what));
        }
    }
    return {};
}
