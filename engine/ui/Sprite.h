#pragma once

#include <memory>
#include <string>

#include "engine/ui/Rect.h"

namespace engine {

// A named region of a texture. Textures are made in code by the renderer and
// named by id; the region is in that texture's pixels. Immutable once made,
// so images share one copy (std::shared_ptr<const Sprite>).
class Sprite {
public:
    // name and textureId: not empty. region: finite, width and height > 0,
    // texture pixels. Throws std::invalid_argument naming the sprite otherwise.
    static std::shared_ptr<const Sprite> Create(std::string name, std::string textureId,
                                                const Rect& region);

    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] const std::string& textureId() const { return textureId_; }
    [[nodiscard]] const Rect& rect() const { return rect_; }

private:
    struct Key {};  // only Create makes sprites

public:
    Sprite(Key, std::string name, std::string textureId, const Rect& region)
        : name_(std::move(name)), textureId_(std::move(textureId)), rect_(region) {}

private:
    std::string name_;
    std::string textureId_;
    Rect rect_;
};

}  // namespace engine
