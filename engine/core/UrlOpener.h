#pragma once

#include <string_view>

namespace engine {

// Hands a web address to whatever shows it to the player.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // True when the address was handed on; only http and https addresses
    // (see Url::IsWebAddress) are, anything else is refused with a warning.
    virtual bool Open(std::string_view url) = 0;
    // Why the last address did not reach a browser, in a few words a player
    // can read; empty when it did, or before any.
    [[nodiscard]] virtual std::string_view lastProblem() const { return {}; }
};

}  // namespace engine
