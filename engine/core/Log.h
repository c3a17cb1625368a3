#pragma once
// Engine log: three levels (info, warning, error) to stderr and, once a data
// folder is known, to <data-dir>/upsling.log. Main thread only, except that
// spdlog's sinks are themselves thread-safe, so a worker may log too.
// Tests can capture lines with LogCapture to assert the game's fixed texts.

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace engine {

// Debug lines are shown only with --log-level debug.
enum class LogLevel { Debug = -1, Info = 0, Warning = 1, Error = 2 };

namespace Log {
// The file is rotated at this size; this many files are kept in all.
inline constexpr std::size_t MAX_FILE_BYTES = 1024 * 1024;
inline constexpr std::size_t FILES_KEPT = 3;
// Opens the file sink in dataDir (created if needed): upsling.log, rotated to
// upsling.1.log, upsling.2.log when it passes maxFileBytes. Safe to call again.
void Init(const std::string& dataDir, LogLevel minLevel, std::size_t maxFileBytes = MAX_FILE_BYTES);
void SetLevel(LogLevel minLevel);
// Parses "debug" / "info" / "warning" / "error"; false for anything else.
bool ParseLevel(std::string_view text, LogLevel& out);
void Write(LogLevel level, std::string_view message);
// False when a line of that level would go nowhere: it is then not even formatted.
bool Wants(LogLevel level);
// Writes out what the file sink holds (lines below warning wait for a flush).
void Flush();
// A warning or error written before is not written again but counted: at its
// 10th, 100th... time it is written with the count, and this (called by
// Shutdown) writes the final count of every line that came again since.
void ReportRepeats();
// Off: lines reach the file only (tests that write many).
void SetStderrEcho(bool on);
void Shutdown();
}  // namespace Log

inline void LogDebug(std::string_view message) { Log::Write(LogLevel::Debug, message); }
inline void LogInfo(std::string_view message) { Log::Write(LogLevel::Info, message); }
inline void LogWarning(std::string_view message) { Log::Write(LogLevel::Warning, message); }
inline void LogError(std::string_view message) { Log::Write(LogLevel::Error, message); }

namespace log_detail {
// Formats on the stack (fmt's inline buffer holds any ordinary line), so a
// line logged during play allocates nothing of its own.
template <typename... Args>
void Format(LogLevel level, fmt::format_string<Args...> f, Args&&... args) {
    fmt::memory_buffer line;
    fmt::format_to(std::back_inserter(line), f, std::forward<Args>(args)...);
    Log::Write(level, std::string_view(line.data(), line.size()));
}
}  // namespace log_detail

template <typename... Args>
void LogDebug(fmt::format_string<Args...> f, Args&&... args) {
    if (Log::Wants(LogLevel::Debug)) log_detail::Format(LogLevel::Debug, f, std::forward<Args>(args)...);
}
template <typename... Args>
void LogInfo(fmt::format_string<Args...> f, Args&&... args) {
    log_detail::Format(LogLevel::Info, f, std::forward<Args>(args)...);
}
template <typename... Args>
void LogWarning(fmt::format_string<Args...> f, Args&&... args) {
    log_detail::Format(LogLevel::Warning, f, std::forward<Args>(args)...);
}
template <typename... Args>
void LogError(fmt::format_string<Args...> f, Args&&... args) {
    log_detail::Format(LogLevel::Error, f, std::forward<Args>(args)...);
}

struct LogLine {
    LogLevel level;
    std::string message;
};

// Records every line written while it lives (nests; the innermost records).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines; }
    int Count(LogLevel level) const;
    // True when some line of that level contains the text.
    bool Contains(LogLevel level, std::string_view text) const;
    bool Contains(std::string_view text) const;
    void Clear() { lines.clear(); }

private:
    friend void Log::Write(LogLevel, std::string_view);
    std::vector<LogLine> lines;
    LogCapture* previous;
};

}  // namespace engine
