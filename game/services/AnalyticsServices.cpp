/*
 * Turns events into JSON lines, one service class per output, and hands them to the shared writer.
 * Each line is stamped with the wall time from Now, composed in the service's own reused builder
 * and passed to Write as the view from End. The builder holds one line at a time, so a line has to
 * be written before the next Begin.
 */
#include "game/services/AnalyticsServices.h"

#include <chrono>

#include <fmt/format.h>

#include "engine/platform/Clock.h"

namespace game {

// Keeps pointers to the writer and the clock, so both must outlive the service; the index from
// AddService picks its buffer in Append.
AnalyticsServiceBase::AnalyticsServiceBase(AnalyticsWriter& w, const engine::Clock& c, std::string name)
    : writer(&w), clock(&c), service(w.AddService(std::move(name))) {}

double AnalyticsServiceBase::Now() const {
    return std::chrono::duration<double>(clock->WallNow().time_since_epoch()).count();
}

void SocialAnalytics::Init(const std::function<void()>& onInitComplete) {
    // Set before the callback runs, since the callback may ask IsInitialized for the outcome.
    initialized = !failInit;
    if (initialized) Write(line.Begin(Now(), "sdk_initialized").End());
    if (onInitComplete) onInitComplete();
}

void SocialAnalytics::ActivateApp() {
    if (!initialized) return;
    Write(line.Begin(Now(), "app_activated").End());
}

void SocialAnalytics::LogAppEvent(std::string_view eventName, std::optional<float> valueToSum,
                                  const AnalyticsParameters* parameters) {
    if (!initialized) return;
    line.Begin(Now(), eventName);
    // Must come before BeginParams, or it would land inside the params object. The float is
    // widened to double, so 0.1f is written as 0.10000000149011612.
    if (valueToSum) line.Value(*valueToSum);
    line.BeginParams();
    if (parameters) {
        for (const auto& [key, value] : *parameters) {
            if (const int* i = std::get_if<int>(&value)) line.Param(key, static_cast<long long>(*i));
            else line.Param(key, std::get<std::string>(value));
        }
    }
    Write(line.End());
}

void GameAnalytics::Initialize() { Write(line.Begin(Now(), "sdk_initialized").End()); }

void GameAnalytics::NewDesignEvent(std::string_view eventName) { Write(line.Begin(Now(), eventName).End()); }

void GameAnalytics::NewDesignEvent(std::string_view eventName, double value) {
    Write(line.Begin(Now(), eventName).Value(value).End());
}

void RemoteConfigAnalytics::LogEvent(std::string_view eventName) { Write(line.Begin(Now(), eventName).End()); }

void RemoteConfigAnalytics::LogEvent(std::string_view eventName, const AnalyticsParameters& parameters) {
    line.Begin(Now(), eventName).BeginParams();
    // Sixteen characters hold any 32-bit int: the longest, -2147483648, takes 11. No terminator is
    // written, so the length comes from the end pointer.
    char digits[16];
    for (const auto& [key, value] : parameters) {
        if (const int* i = std::get_if<int>(&value)) {
            const auto end = fmt::format_to_n(digits, sizeof(digits), "{}", *i).out;
            line.Param(key, std::string_view(digits, static_cast<std::size_t>(end - digits)));
        } else {
            // A value that isn't an int must be a string; a third type in AnalyticsValue would
            // make std::get throw here.
            line.Param(key, std::get<std::string>(value));
        }
    }
    Write(line.End());
}

void RemoteConfigAnalytics::SetUserProperty(std::string_view name, std::string_view value) {
    Write(line.Begin(Now(), "user_property").BeginParams().Param("name", name).Param("value", value).End());
}

}  // namespace game
