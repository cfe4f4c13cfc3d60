/*
 * Vets each address, records the accepted ones and forwards them to an optional second opener.
 */
#include "engine/core/RecordingUrlOpener.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Url.h"

namespace engine {

bool RecordingUrlOpener::Open(std::string_view url) {
    refused_ = !Url::IsWebAddress(url);
    if (refused_) {
        Log::Warning(fmt::format("not opening {:?}: not an http or https address", url));
        return false;
    }
    opened_.emplace_back(url);
    // The result is dropped on purpose; a failure there shows only through lastProblem.
    if (passOn_) passOn_->Open(url);
    return true;
}

std::string_view RecordingUrlOpener::lastProblem() const {
    if (refused_) return "that is not a web address";
    return passOn_ ? passOn_->lastProblem() : std::string_view{};
}

}  // namespace engine
