#include "engine/app/BrowserKeys.h"

namespace engine {

std::optional<KeyRouter::Key> BrowserKeys::Map(std::string_view key, bool withModifier) {
    if (withModifier) return std::nullopt;
    // "Esc" and "Spacebar" are what older Edge and Firefox name them.
    if (key == "Escape" || key == "Esc") return KeyRouter::Key::Escape;
    if (key == "Enter") return KeyRouter::Key::Enter;
    if (key == "Backspace") return KeyRouter::Key::Backspace;
    if (key == " " || key == "Spacebar") return KeyRouter::Key::Space;
    if (key == "p" || key == "P") return KeyRouter::Key::P;
    return std::nullopt;
}

}  // namespace engine
