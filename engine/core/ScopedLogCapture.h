#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

// Collects every log line while it lives, instead of the sink it replaces,
// and puts that sink back when it dies. Captures may nest.
class ScopedLogCapture {
public:
    struct Line {
        LogLevel level;
        std::string text;
        friend bool operator==(const Line&, const Line&) = default;
    };

    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    [[nodiscard]] const std::vector<Line>& lines() const { return lines_; }
    // Lines at exactly this level.
    [[nodiscard]] std::size_t Count(LogLevel level) const;
    // Whether any line contains part.
    [[nodiscard]] bool Contains(std::string_view part) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
    LogSink previous_;
};

}  // namespace engine
