/*
 * Takes each message through Write, where an active LogCapture records it first, then the level
 * threshold and a repeat filter decide whether it reaches the one shared spdlog logger. That
 * logger keeps stderr as its first sink; Init adds a rotating file behind it and Shutdown takes
 * the file away again. Repeat counts build up in Write and are settled by ReportRepeats, which
 * Shutdown runs while the file is still attached.
 */
#include "engine/core/Log.h"

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

namespace engine {
namespace {

LogCapture* currentCapture = nullptr;
LogLevel minimumLevel = LogLevel::Info;
bool echoToStderr = true;

// Warnings and errors already written, with how often each came since. A
// failure that repeats at every event is written once, then at its 10th,
// 100th, 1000th... time with the count, and once more at shutdown.
constexpr std::size_t MAX_TRACKED_LINES = 256;
struct Repeat {
    long long count = 1;
    long long written = 1;  // the count when it was last written
    LogLevel level = LogLevel::Warning;
};
// Keyed by the whole message text, so two messages that differ only in a number are counted apart.
std::unordered_map<std::string, Repeat>& Repeats() {
    static std::unordered_map<std::string, Repeat> repeats;
    return repeats;
}

// Strips trailing zeros: 1000 ends at 1 and passes, 20 ends at 2 and fails.
bool PowerOfTen(long long n) {
    while (n >= 10 && n % 10 == 0) n /= 10;
    return n == 1;
}

// Built on first use, so messages written before Init still reach stderr.
spdlog::logger& Logger() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto sink = std::make_shared<spdlog::sinks::stderr_sink_mt>();
        auto l = std::make_shared<spdlog::logger>("upsling", sink);
        l->set_pattern("[%l] %v");
        l->set_level(spdlog::level::info);
        l->flush_on(spdlog::level::warn);
        return l;
    }();
    return *logger;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return spdlog::level::debug;
        case LogLevel::Info: return spdlog::level::info;
        case LogLevel::Warning: return spdlog::level::warn;
        case LogLevel::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}

}  // namespace

namespace Log {

void Init(const std::string& dataDir, LogLevel minLevel, std::size_t maxFileBytes) {
    SetLevel(minLevel);
    auto& logger = Logger();
    auto& sinks = logger.sinks();
    // Keep the stderr sink; replace any earlier file sink.
    if (sinks.size() > 1) sinks.resize(1);
    if (dataDir.empty()) return;
    std::error_code ec;
    // The error code overload doesn't throw; a folder that can't be made shows up below, when
    // opening the file fails and leaves stderr as the only sink.
    std::filesystem::create_directories(dataDir, ec);
    try {
        // upsling.log, then upsling.1.log, upsling.2.log... the oldest dropped.
        auto file = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(
            (std::filesystem::path(dataDir) / "upsling.log").string(), maxFileBytes, FILES_KEPT - 1);
        file->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
        sinks.push_back(file);
    } catch (const spdlog::spdlog_ex& e) {
        logger.warn("cannot open log file in {}: {}", dataDir, e.what());
    }
}

void SetLevel(LogLevel minLevel) {
    minimumLevel = minLevel;
    // Both thresholds move together: left at info, the logger would drop debug lines that Write
    // lets through.
    Logger().set_level(ToSpd(minLevel));
}

// Matches exact lower-case names; on false, out keeps the value it had.
bool ParseLevel(std::string_view text, LogLevel& out) {
    if (text == "debug") out = LogLevel::Debug;
    else if (text == "info") out = LogLevel::Info;
    else if (text == "warning") out = LogLevel::Warning;
    else if (text == "error") out = LogLevel::Error;
    else return false;
    return true;
}

void Write(LogLevel level, std::string_view message) {
    if (currentCapture) {
        currentCapture->lines.push_back({level, std::string(message)});
        // Captured lines below warning stay quiet so test output stays readable.
        if (level < LogLevel::Error) return;
    }
    // Returns before the repeat table, so filtered messages take no slot and aren't counted.
    if (!echoToStderr || level < minimumLevel) return;
    if (level >= LogLevel::Warning) {
        auto& repeats = Repeats();
        const auto it = repeats.find(std::string(message));
        if (it != repeats.end()) {
            Repeat& r = it->second;
            // The count rises even when the line is held back, while written moves only on output.
            // After 37 occurrences count is 37 and written is 10, which is how ReportRepeats knows
            // there is more to tell.
            if (!PowerOfTen(++r.count)) return;
            r.written = r.count;
            Logger().log(ToSpd(level), "(seen {} times) {}", r.count, message);
            return;
        }
        // Once the table is full, new messages are still logged, but every time and without a
        // count.
        if (repeats.size() < MAX_TRACKED_LINES) repeats.emplace(std::string(message), Repeat{1, 1, level});
    }
    // Passed as an argument, not as the format, so braces in a message print as they are.
    Logger().log(ToSpd(level), "{}", message);
}

void ReportRepeats() {
    for (auto& [message, r] : Repeats()) {
        if (r.count == r.written) continue;
        Logger().log(ToSpd(r.level), "(seen {} times in all) {}", r.count, message);
        r.written = r.count;
    }
}

// True at any level during a capture, since Write records before it checks the threshold.
bool Wants(LogLevel level) { return currentCapture || (echoToStderr && level >= minimumLevel); }

void Flush() { Logger().flush(); }

// Relies on stderr staying the first sink; the file sink keeps its own level.
void SetStderrEcho(bool on) { Logger().sinks().front()->set_level(on ? spdlog::level::trace : spdlog::level::off); }

void Shutdown() {
    ReportRepeats();
    Repeats().clear();
    Logger().flush();
    auto& sinks = Logger().sinks();
    if (sinks.size() > 1) sinks.resize(1);
}

}  // namespace Log

// Captures nest like a stack, the innermost receiving the lines, so they must end in reverse order
// or currentCapture could point to a dead one.
LogCapture::LogCapture() : previous(currentCapture) { currentCapture = this; }
LogCapture::~LogCapture() { currentCapture = previous; }

int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (const auto& l : lines) n += l.level == level ? 1 : 0;
    return n;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    for (const auto& l : lines)
        if (l.level == level && l.message.find(text) != std::string::npos) return true;
    return false;
}

bool LogCapture::Contains(std::string_view text) const {
    for (const auto& l : lines)
        if (l.message.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace engine
