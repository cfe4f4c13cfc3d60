/*
 * Picks a data folder by testing candidates for a marker file, and derives one such candidate from
 * the executable's path. Filesystem failures count as no match.
 */
#include "engine/core/DataFolder.h"

#include <system_error>

namespace engine {

namespace fs = std::filesystem;

std::string DataFolder::Result::Where() const {
    std::string where;
    for (const fs::path& p : looked) {
        if (!where.empty()) where += ", then ";
        where += p.string();
    }
    return where.empty() ? std::string("nowhere") : where;
}

DataFolder::Result DataFolder::Find(const std::vector<fs::path>& candidates,
                                    std::string_view marker) {
    Result result;
    for (const fs::path& candidate : candidates) {
        if (candidate.empty()) continue;
        std::error_code ec;
        fs::path absolute = fs::absolute(candidate, ec);
        if (ec) absolute = candidate;
        // Recorded before the test, so the list also includes the folder that matched.
        result.looked.push_back(absolute.lexically_normal());
        if (fs::is_regular_file(absolute / marker, ec)) {
            result.folder = result.looked.back();
            break;
        }
    }
    return result;
}

fs::path DataFolder::InstalledShare(const fs::path& executable, std::string_view name) {
    if (executable.empty()) return {};
    // For example, /usr/bin/game with the name "game" gives /usr/share/game.
    return executable.parent_path().parent_path() / "share" / name;
}

fs::path DataFolder::ExecutablePath() {
    std::error_code ec;
    // This link is a Linux feature. Where it cannot be read the result is empty, which
    // InstalledShare passes on and Find skips.
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return self;
}

}  // namespace engine
