/*
 * Swaps in a log sink that appends to lines_, and Count and Contains search what it gathered. The
 * sink holds `this`, so the object must stay put while installed, and nested captures must end in
 * reverse order for each to restore the right sink.
 */
#include "engine/core/ScopedLogCapture.h"

#include <algorithm>
#include <utility>

namespace engine {

ScopedLogCapture::ScopedLogCapture()
    : previous_(Log::SetSink([this](LogLevel level, std::string_view text) {
          lines_.push_back(Line{level, std::string(text)});
      })) {}

ScopedLogCapture::~ScopedLogCapture() {
    Log::SetSink(std::move(previous_));
}

std::size_t ScopedLogCapture::Count(LogLevel level) const {
    return static_cast<std::size_t>(std::count_if(
        lines_.begin(), lines_.end(), [level](const Line& l) { return l.level == level; }));
}

bool ScopedLogCapture::Contains(std::string_view part) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [part](const Line& l) { return l.text.find(part) != std::string::npos; });
}

}  // namespace engine
