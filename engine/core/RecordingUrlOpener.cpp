/*
 * Accepted addresses are recorded before being passed on, and the inner opener's answer is
 * ignored; refused ones are only logged.
 */
#include "engine/core/RecordingUrlOpener.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Url.h"

namespace engine {

bool RecordingUrlOpener::Open(std::string_view url) {
    if (!Url::IsWebAddress(url)) {
        Log::Warning(fmt::format("not opening {:?}: not an http or https address", url));
        return false;
    }
    opened_.emplace_back(url);
    if (passOn_) passOn_->Open(url);
    return true;
}

}  // namespace engine
