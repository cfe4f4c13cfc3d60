#include "engine/core/web/WebUrlOpener.h"

#include <emscripten/emscripten.h>
#include <fmt/format.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Url.h"

namespace engine {

namespace {

// The address goes to window.open as a string: it never becomes markup or
// script. With noopener the call gives no handle back, so success is only
// knowable when the browser did not throw.
// clang-format off
EM_JS(int, web_open_url, (const char* url), {
    try {
        window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer');
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

}  // namespace

bool WebUrlOpener::Open(std::string_view url) {
    if (!Url::IsWebAddress(url)) {
        Log::Warning(fmt::format("not opening {:?}: not an http or https address", url));
        problem_ = "that is not a web address";
        return false;
    }
    const std::string address(url);
    if (!web_open_url(address.c_str())) {
        Log::Warning(fmt::format("the browser did not open {}", address));
        problem_ = "the browser blocked the new tab";
        return false;
    }
    problem_.clear();
    return true;
}

}  // namespace engine
