// Writes the game's icon at every size a desktop's icon theme expects, as
// hicolor/<n>x<n>/apps/<id>.png under the folder given. Run by the build.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/app/sdl/PngWriter.h"
#include "game/content/AppIcon.h"

// Paints each theme size in turn, makes its folder and writes one PNG there, stopping at the first
// failure, so sizes already written stay on disk. Exit status is 0 when all are written, 1 on a
// folder or write error, 2 on a wrong argument count.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR ICON_NAME\n", argv[0]);
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const std::string name = argv[2];
    for (const int size : game::AppIcon::kThemeSizes) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path dir = out / "hicolor" / folder / "apps";
        std::error_code ec;
        // This overload reports failure through ec instead of throwing, and a folder that already
        // exists is no error, so a rerun goes through.
        std::filesystem::create_directories(dir, ec);
        if (ec) {
            std::fprintf(stderr, "deskbound-icons: cannot make %s: %s\n", dir.c_str(),
                         ec.message().c_str());
            return 1;
        }
        std::string why;
        if (!engine::PngWriter::Write((dir / (name + ".png")).string(), size, size,
                                      game::AppIcon::Paint(size), &why)) {
            std::fprintf(stderr, "deskbound-icons: %s\n", why.c_str());
            return 1;
        }
    }
    return 0;
}
