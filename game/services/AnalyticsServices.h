#pragma once
// The three analytics services the game reports to, as this platform has
// them: each writes what it receives as JSON lines through the shared
// AnalyticsWriter, one file per service, every line of one schema
// (game/services/analytics-line.schema.json; the services' own lines, SDK
// start, activation and user properties, are kinds of their own, never
// event names):
//   social.jsonl          app events, parameters with their types (integers stay numbers)
//   game_analytics.jsonl  design events: a name and an optional value, no parameters
//   remote_config.jsonl   events with every parameter as text, and user properties
// Main thread.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "game/services/AnalyticsWriter.h"

namespace engine {
class Clock;
}

namespace game {

// A parameter value: integers stay integers for services that keep types;
// text is sent as given.
using AnalyticsValue = std::variant<int, std::string>;
// In the order the sender lists them, which is the order services receive.
using AnalyticsParameters = std::vector<std::pair<std::string, AnalyticsValue>>;

class AnalyticsServiceBase {
public:
    AnalyticsServiceBase(AnalyticsWriter& writer, const engine::Clock& clock, std::string name);

protected:
    // A new line of the kind (or of a game event) with its id and both times.
    JsonLineBuilder& Begin(std::string_view event);
    JsonLineBuilder& Begin(LineKind kind);
    // A refused line (a value that is not a finite number) is logged, not written.
    void Write(std::string_view text);
    JsonLineBuilder line;

private:
    double Wall() const;
    AnalyticsWriter* writer;
    const engine::Clock* clock;
    int service;
    std::string name;
};

class SocialAnalytics : public AnalyticsServiceBase {
public:
    SocialAnalytics(AnalyticsWriter& writer, const engine::Clock& clock)
        : AnalyticsServiceBase(writer, clock, "social") {}
    bool IsInitialized() const { return initialized; }
    // Completes at once on this platform; failInit makes it fail (tests).
    void Init(const std::function<void()>& onInitComplete);
    void ActivateApp();
    void LogAppEvent(std::string_view eventName, std::optional<float> valueToSum, const AnalyticsParameters* parameters);
    bool failInit = false;

private:
    bool initialized = false;
};

class GameAnalytics : public AnalyticsServiceBase {
public:
    GameAnalytics(AnalyticsWriter& writer, const engine::Clock& clock)
        : AnalyticsServiceBase(writer, clock, "game_analytics") {}
    void Initialize();
    void NewDesignEvent(std::string_view eventName);
    void NewDesignEvent(std::string_view eventName, double value);
};

class RemoteConfigAnalytics : public AnalyticsServiceBase {
public:
    RemoteConfigAnalytics(AnalyticsWriter& writer, const engine::Clock& clock)
        : AnalyticsServiceBase(writer, clock, "remote_config") {}
    void LogEvent(std::string_view eventName);
    // Every value as text (integers in decimal), in the list's order.
    void LogEvent(std::string_view eventName, const AnalyticsParameters& parameters);
    void SetUserProperty(std::string_view name, std::string_view value);
};

}  // namespace game
