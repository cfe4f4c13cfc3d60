#pragma once

#include <memory>

#include "engine/nav/NavTileInput.h"

namespace engine {

// Bakes one tile of a tiled mesh (Recast voxels -> polygons -> Detour tile data).
// Reads only its argument, so tiles can be baked on any thread.
class RecastTileBuilder {
public:
    // Detour tile data, allocated by Detour and freed with dtFree.
    struct Data {
        struct Free {
            void operator()(unsigned char* data) const;
        };
        std::unique_ptr<unsigned char, Free> bytes;
        int size = 0;  // bytes

        [[nodiscard]] bool Empty() const { return bytes == nullptr; }
    };

    // Empty data when nothing walkable is left after the bake.
    [[nodiscard]] static Data Build(const NavTileInput& input);
};

}  // namespace engine
