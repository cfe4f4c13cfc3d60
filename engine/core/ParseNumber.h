#pragma once

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace engine {

// Reads all of `text` as a decimal floating-point number through strtod,
// accepting what std::from_chars accepts: no leading spaces or '+', no hex.
// False, leaving `out` alone, when anything is left over or it is out of range.
[[nodiscard]] inline bool ParseDecimalWithStrtod(std::string_view text, double& out) {
    if (text.empty() || text.front() == '+' ||
        text.find_first_of(" \t\n\v\f\rxX") != std::string_view::npos) {
        return false;
    }
    const std::string copy(text);
    char* stop = nullptr;
    errno = 0;
    const double value = std::strtod(copy.c_str(), &stop);
    if (stop != copy.c_str() + copy.size() || errno == ERANGE) return false;
    out = value;
    return true;
}

// Reads all of `text` as one number, the way std::from_chars does. False
// when anything is left over or the value is out of range.
template <class T>
[[nodiscard]] bool ParseNumber(std::string_view text, T& out) {
#if !defined(__cpp_lib_to_chars)
    // libc++ 13 (the browser build's) has no floating-point from_chars.
    if constexpr (std::is_floating_point_v<T>) {
        double value = 0.0;
        if (!ParseDecimalWithStrtod(text, value)) return false;
        out = static_cast<T>(value);
        return true;
    } else
#endif
    {
        const char* end = text.data() + text.size();
        const auto [p, ec] = std::from_chars(text.data(), end, out);
        return ec == std::errc{} && p == end;
    }
}

}  // namespace engine
