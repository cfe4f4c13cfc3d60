/*
 * Encodes RGBA pixels as a PNG in memory, then creates, writes and closes the file, stopping at
 * the first step that fails. A failure returns false and puts its reason in whyNot, which may be
 * null.
 */
#include "engine/app/sdl/PngWriter.h"

#include <memory>
#include <string>

#include "engine/core/PosixFileSystem.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace engine {

bool PngWriter::Write(const std::string& path, int width, int height,
                      const std::vector<std::uint8_t>& rgba, std::string* whyNot) {
    // Widened before multiplying, so that large sides do not overflow int; a 2x3 image needs
    // exactly 24 bytes.
    if (width < 1 || height < 1 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        if (whyNot) *whyNot = "screenshot " + path + ": no image to write";
        return false;
    }
    // Encoded in memory and written here, since stb's own file writer
    // checks neither its writes nor the close.
    std::string png;
    const auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                   static_cast<std::size_t>(size));
    };
    // The last argument is the length of a row in bytes: rows follow each other without padding.
    if (!stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4)) {
        if (whyNot) *whyNot = "screenshot " + path + ": the image could not be encoded";
        return false;
    }
    PosixFileSystem disk;
    std::unique_ptr<FileSystem::OutputFile> file;
    // Follows the operation under way, so that the message below names the one `ec` came from.
    const char* step = "creating it";
    std::error_code ec = disk.Create(path, file);
    if (!ec) {
        step = "writing";
        ec = file->Write(png);
    }
    if (!ec) {
        step = "closing it";
        ec = file->Close();
    }
    if (ec) {
        if (whyNot) *whyNot = "screenshot " + path + ": " + step + " failed (" + ec.message() + ")";
        return false;
    }
    return true;
}

}  // namespace engine
