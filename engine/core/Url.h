#pragma once

#include <string>
#include <string_view>

namespace engine {

class Url {
public:
    // Escapes text for a URL query value, taken as UTF-8 bytes: a space
    // becomes '+', the unreserved characters A-Z a-z 0-9 - _ . ~ stay, and
    // every other byte becomes '%' and two lowercase hex digits.
    static std::string EscapeQuery(std::string_view utf8);

    // Whether url is an http or https address that may be handed to a
    // browser: the scheme (any case), "://", a host, and no spaces or
    // control characters anywhere.
    static bool IsWebAddress(std::string_view url);
};

}  // namespace engine
