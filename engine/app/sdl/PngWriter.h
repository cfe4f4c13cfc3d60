#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Writes RGBA images as PNG files (stb_image_write).
class PngWriter {
public:
    // rgba: width * height * 4 bytes, top row first; width, height >= 1.
    // False with one line in `whyNot` naming the file when it cannot be written.
    static bool Write(const std::string& path, int width, int height,
                      const std::vector<std::uint8_t>& rgba, std::string* whyNot = nullptr);
};

}  // namespace engine
