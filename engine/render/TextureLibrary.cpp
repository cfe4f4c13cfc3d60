/*
 * Keeps textures in a vector searched by id: a new id is appended and a known one is overwritten
 * in its own slot, which is what keeps indices valid.
 */
#include "engine/render/TextureLibrary.h"

#include <stdexcept>

namespace engine {

void TextureLibrary::Set(std::string id, int width, int height, std::vector<std::uint8_t> rgba) {
    if (width < 1 || height < 1 || width > 8192 || height > 8192) {
        throw std::invalid_argument("texture '" + id + "': size " + std::to_string(width) + " x " +
                                    std::to_string(height) + " is outside 1..8192");
    }
    // The range check above bounds this product at 8192 * 8192 * 4 = 268,435,456.
    if (rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        throw std::invalid_argument("texture '" + id + "': " + std::to_string(rgba.size()) +
                                    " bytes for " + std::to_string(width) + " x " +
                                    std::to_string(height) + " RGBA pixels");
    }
    // Looked up before id is moved away below. Versions come from one counter shared by all ids,
    // so no two uploads carry the same number.
    const int at = IndexOf(id);
    Texture t{std::move(id), width, height, std::move(rgba), nextVersion_++};
    if (at >= 0) {
        textures_[static_cast<std::size_t>(at)] = std::move(t);
    } else {
        textures_.push_back(std::move(t));
    }
}

int TextureLibrary::IndexOf(const std::string& id) const {
    for (std::size_t i = 0; i < textures_.size(); ++i) {
        if (textures_[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace engine
