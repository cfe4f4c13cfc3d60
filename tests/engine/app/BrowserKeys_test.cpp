/*
 * Checks, row by row, which key names reported by a browser BrowserKeys::Map turns into a router
 * key and which it leaves unmapped.
 */
#include "engine/app/BrowserKeys.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using Key = KeyRouter::Key;

TEST(BrowserKeys, ThePageAnswersTheDesktopsKeysAndLeavesTheBrowsersShortcuts) {
    struct Case {
        const char* key;
        bool modifier;
        // Empty where Map must claim nothing.
        std::optional<Key> want;
    };
    // "Esc" and "Spacebar" are the names older browsers report for the same keys, so both
    // spellings must give one result.
    const Case cases[] = {
        {"Escape", false, Key::Escape}, {"Esc", false, Key::Escape},
        {"Enter", false, Key::Enter},   {"Backspace", false, Key::Backspace},
        {" ", false, Key::Space},       {"Spacebar", false, Key::Space},
        {"p", false, Key::P},           {"P", false, Key::P},  // caps lock or shift
        {"p", true, std::nullopt},                             // Control+P prints the page
        {"Enter", true, std::nullopt},  {"F11", false, std::nullopt},
        {"Pause", false, std::nullopt},  // the platform's pause is no key
        {"", false, std::nullopt},      {"Unidentified", false, std::nullopt},
    };
    for (const Case& c : cases) {
        // A failed row does not stop the rest.
        EXPECT_EQ(BrowserKeys::Map(c.key, c.modifier), c.want)
            << '"' << c.key << "\" modifier " << c.modifier;
    }
}

}  // namespace
}  // namespace engine
