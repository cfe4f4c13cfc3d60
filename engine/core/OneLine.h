#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace engine {

// Text made safe for a one-line message: line breaks, tabs and other control
// bytes read as escapes (\n, \r, \t, \xHH), so a name taken from a file can
// neither split an error line nor hide part of it on a terminal.
[[nodiscard]] inline std::string OneLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c != 0x7f) {
            out += ch;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return out;
}

// At most `max` bytes of text, made one-line, with "..." when cut: what an
// error quotes of a value that may be megabytes long.
[[nodiscard]] inline std::string Excerpt(std::string_view text, std::size_t max = 40) {
    if (text.size() <= max) return OneLine(text);
    return OneLine(text.substr(0, max)) + "...";
}

}  // namespace engine
