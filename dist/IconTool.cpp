// Writes the game's icon at every size a desktop's icon theme expects, as
// hicolor/<n>x<n>/apps/<id>.png under the folder given; with --web, the
// page's icons instead (the favicon, the home-screen and the maskable ones).
// Run by the build.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/app/sdl/PngWriter.h"
#include "game/content/AppIcon.h"

namespace {

bool write(const std::filesystem::path& dir, const std::string& name, int size,
           const std::vector<std::uint8_t>& rgba) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "deskbound-icons: cannot make %s: %s\n", dir.c_str(),
                     ec.message().c_str());
        return false;
    }
    std::string why;
    if (!engine::PngWriter::Write((dir / name).string(), size, size, rgba, &why)) {
        std::fprintf(stderr, "deskbound-icons: %s\n", why.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--web") == 0) {
        const std::filesystem::path out = argv[2];
        for (const int size : {32, 192, 512}) {
            if (!write(out, "icon-" + std::to_string(size) + ".png", size,
                       game::AppIcon::Paint(size))) {
                return 1;
            }
        }
        // Apple's home screen fills a transparent corner with black: opaque.
        return write(out, "icon-maskable-512.png", 512, game::AppIcon::PaintMaskable(512)) &&
                       write(out, "icon-apple-180.png", 180, game::AppIcon::PaintMaskable(180))
                   ? 0
                   : 1;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR ICON_NAME | --web OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const std::string name = argv[2];
    for (const int size : game::AppIcon::kThemeSizes) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        if (!write(out / "hicolor" / folder / "apps", name + ".png", size,
                   game::AppIcon::Paint(size))) {
            return 1;
        }
    }
    return 0;
}
