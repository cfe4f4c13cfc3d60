/*
 * Checks the name, the texture id and the region in that order, then builds the shared immutable
 * sprite, so a failed check throws before any sprite exists.
 */
#include "engine/ui/Sprite.h"

#include <cmath>
#include <stdexcept>

namespace engine {

std::shared_ptr<const Sprite> Sprite::Create(std::string name, std::string textureId,
                                             const Rect& region) {
    if (name.empty()) throw std::invalid_argument("Sprite: the name is empty");
    if (textureId.empty()) {
        throw std::invalid_argument("Sprite '" + name + "': the texture id is empty");
    }
    const bool finite = std::isfinite(region.x) && std::isfinite(region.y) &&
                        std::isfinite(region.width) && std::isfinite(region.height);
    // Finiteness is tested separately because an infinite width would pass the > 0 test. x and y
    // may be negative.
    if (!finite || !(region.width > 0.0f) || !(region.height > 0.0f)) {
        throw std::invalid_argument("Sprite '" + name +
                                    "': the region needs a finite, positive width and height");
    }
    return std::make_shared<const Sprite>(Key{}, std::move(name), std::move(textureId), region);
}

}  // namespace engine
