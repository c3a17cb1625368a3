/*
 * Turns events into JSON lines and hands them to the shared writer under each service's own id.
 * Every line takes the same path: Begin stamps it, the builder adds values and parameters, End
 * closes it and Write appends or drops it. Each service reuses one builder, so a line has to be
 * written before the next is begun. The social service stays silent until Init succeeds; the other
 * two have no such gate.
 */
#include "game/services/AnalyticsServices.h"

#include <chrono>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/platform/Clock.h"

namespace game {

AnalyticsServiceBase::AnalyticsServiceBase(AnalyticsWriter& w, const engine::Clock& c, std::string serviceName)
    : writer(&w), clock(&c), service(w.AddService(serviceName)), name(std::move(serviceName)) {}

// Wall time as fractional seconds since the clock's epoch. Lines also carry monotonic seconds,
// which keep intervals right when the wall clock is adjusted.
double AnalyticsServiceBase::Wall() const {
    return std::chrono::duration<double>(clock->WallNow().time_since_epoch()).count();
}

JsonLineBuilder& AnalyticsServiceBase::Begin(std::string_view event) {
    return line.Begin(writer->NextId(), Wall(), clock->MonotonicSeconds(), event);
}

JsonLineBuilder& AnalyticsServiceBase::Begin(LineKind kind) {
    return line.Begin(writer->NextId(), Wall(), clock->MonotonicSeconds(), kind);
}

// The text must come from this service's own builder, since the refusal test looks at the builder
// and not at the text. A refused line is dropped whole, with a warning.
void AnalyticsServiceBase::Write(std::string_view text) {
    if (line.Refused()) {
        engine::LogWarning("Analytics ({}): a line with a value that is not a finite number is not written", name);
        return;
    }
    writer->Append(service, text);
}

// The callback is called before Init returns, on failure too, so the caller must check
// IsInitialized.
void SocialAnalytics::Init(const std::function<void()>& onInitComplete) {
    initialized = !failInit;
    if (initialized) Write(Begin(LineKind::SdkInitialized).End());
    if (onInitComplete) onInitComplete();
}

void SocialAnalytics::ActivateApp() {
    if (!initialized) return;
    Write(Begin(LineKind::AppActivated).End());
}

void SocialAnalytics::LogAppEvent(std::string_view eventName, std::optional<float> valueToSum,
                                  const AnalyticsParameters* parameters) {
    if (!initialized) return;
    Begin(eventName);
    if (valueToSum) line.Value(*valueToSum);
    line.BeginParams();
    if (parameters) {
        // A parameter holds an int or a string. Ints keep their numeric type here, whereas
        // RemoteConfigAnalytics sends them as text.
        for (const auto& [key, value] : *parameters) {
            if (const int* i = std::get_if<int>(&value)) line.Param(key, static_cast<long long>(*i));
            else line.Param(key, std::get<std::string>(value));
        }
    }
    Write(line.End());
}

void GameAnalytics::Initialize() { Write(Begin(LineKind::SdkInitialized).End()); }

void GameAnalytics::NewDesignEvent(std::string_view eventName) { Write(Begin(eventName).End()); }

void GameAnalytics::NewDesignEvent(std::string_view eventName, double value) {
    Write(Begin(eventName).Value(value).End());
}

void RemoteConfigAnalytics::LogEvent(std::string_view eventName) { Write(Begin(eventName).End()); }

void RemoteConfigAnalytics::LogEvent(std::string_view eventName, const AnalyticsParameters& parameters) {
    Begin(eventName).BeginParams();
    // Room for any 32-bit int: the longest, -2147483648, takes 11 characters.
    char digits[16];
    for (const auto& [key, value] : parameters) {
        if (const int* i = std::get_if<int>(&value)) {
            // The returned end pointer gives the length, as no terminator is written: 42 fills two
            // characters, so end - digits is 2.
            const auto end = fmt::format_to_n(digits, sizeof(digits), "{}", *i).out;
            line.Param(key, std::string_view(digits, static_cast<std::size_t>(end - digits)));
        } else {
            line.Param(key, std::get<std::string>(value));
        }
    }
    Write(line.End());
}

void RemoteConfigAnalytics::SetUserProperty(std::string_view name, std::string_view value) {
    Write(Begin(LineKind::UserProperty).BeginParams().Param("name", name).Param("value", value).End());
}

}  // namespace game
