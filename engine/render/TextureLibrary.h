#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The textures sprites are cut from, made in code and named by id: a world
// service the game fills at start-up and the renderer uploads. Pixels are
// RGBA bytes, top row first.
class TextureLibrary {
public:
    struct Texture {
        std::string id;
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> rgba;  // width * height * 4
        std::uint64_t version = 0;       // grows each time the texture is replaced
    };

    // Adds or replaces a texture. width, height: 1..8192 pixels; rgba must
    // hold width * height * 4 bytes. Throws std::invalid_argument naming the
    // texture otherwise.
    void Set(std::string id, int width, int height, std::vector<std::uint8_t> rgba);

    // The index of a texture by id, or -1; indices stay valid while the library lives.
    [[nodiscard]] int IndexOf(const std::string& id) const;
    [[nodiscard]] const Texture& at(int index) const {
        return textures_.at(static_cast<std::size_t>(index));
    }
    [[nodiscard]] int size() const { return static_cast<int>(textures_.size()); }

private:
    std::vector<Texture> textures_;
    std::uint64_t nextVersion_ = 1;
};

}  // namespace engine
