#pragma once

#include <functional>
#include <string_view>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

// Receives every logged line, one call per line, without a trailing newline.
using LogSink = std::function<void(LogLevel, std::string_view)>;

// The runtime's log. Main thread only. The default sink writes
// "[warning] text" lines to stderr: warnings and errors, and the information
// and debug lines only when asked for (a run's --verbose).
class Log {
public:
    static void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    // Installs sink (an empty one restores the default) and returns the one it
    // replaces, so the caller can put it back.
    static LogSink SetSink(LogSink sink);

    // "debug", "info", "warning", "error".
    static std::string_view LevelName(LogLevel level);

    // The stderr sink: lines of `StderrLevel()` and above.
    static void WriteToStderr(LogLevel level, std::string_view text);
    // The least level the stderr sink writes; Warning until changed.
    static void SetStderrLevel(LogLevel least);
    static LogLevel StderrLevel();
};

}  // namespace engine
