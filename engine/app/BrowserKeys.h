#pragma once

#include <optional>
#include <string_view>

#include "engine/ui/KeyRouter.h"

namespace engine {

// The game's keys as a browser names them (KeyboardEvent.key), so a page
// answers the keys the desktop does. A key held with Control, Alt or Meta is
// the browser's own shortcut and never the game's.
class BrowserKeys {
public:
    BrowserKeys() = delete;

    [[nodiscard]] static std::optional<KeyRouter::Key> Map(std::string_view key, bool withModifier);
};

}  // namespace engine
