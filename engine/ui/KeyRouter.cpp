/*
 * Delivers queued keys from a swapped-out list, so handlers can queue more during the loop.
 */
#include "engine/ui/KeyRouter.h"

#include <utility>

namespace engine {

void KeyRouter::ProcessInput() {
    const std::vector<Key> keys = std::exchange(queue_, {});
    for (const Key key : keys) {
        if (observer_) observer_(key);
        onKey_.Raise(key);
    }
}

}  // namespace engine
