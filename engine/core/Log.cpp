#include "engine/core/Log.h"

#include "engine/core/OneLine.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace engine {
namespace {

LogSink& currentSink() {
    static LogSink sink = &Log::WriteToStderr;
    return sink;
}

LogLevel& stderrLevel() {
    static LogLevel least = LogLevel::Warning;
    return least;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    // A copy, so a sink that swaps the sink while it runs is not destroyed
    // under its own feet.
    const LogSink sink = currentSink();
    // One message, one line, whatever the names it quotes hold.
    const bool control = std::any_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
    if (control) {
        sink(level, OneLine(text));
        return;
    }
    sink(level, text);
}

LogSink Log::SetSink(LogSink sink) {
    if (!sink) sink = &Log::WriteToStderr;
    return std::exchange(currentSink(), std::move(sink));
}

std::string_view Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "unknown";
}

void Log::SetStderrLevel(LogLevel least) {
    stderrLevel() = least;
}

LogLevel Log::StderrLevel() {
    return stderrLevel();
}

void Log::WriteToStderr(LogLevel level, std::string_view text) {
    if (level < stderrLevel()) return;
    const std::string_view name = LevelName(level);
    std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(name.size()), name.data(),
                 static_cast<int>(text.size()), text.data());
}

}  // namespace engine
