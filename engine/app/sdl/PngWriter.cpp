#include "engine/app/sdl/PngWriter.h"

#include <cerrno>
#include <cstring>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace engine {

bool PngWriter::Write(const std::string& path, int width, int height,
                      const std::vector<std::uint8_t>& rgba, std::string* whyNot) {
    if (width < 1 || height < 1 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        if (whyNot) *whyNot = "screenshot " + path + ": no image to write";
        return false;
    }
    errno = 0;
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        if (whyNot) {
            *whyNot = "cannot write screenshot " + path +
                      (errno ? std::string(": ") + std::strerror(errno) : std::string());
        }
        return false;
    }
    return true;
}

}  // namespace engine
