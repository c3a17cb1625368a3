#pragma once
// The single entry point of analytics events. Only the interface the game
// calls exists yet: the fan-out to the analytics services is filled in
// later, and until then SendEvent drops the event. SendEvent is virtual so a
// test can stand in for the services and see what the game sends.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "game/util/SingletonComponent.h"

namespace game {

// A parameter value: integers stay integers for services that keep types;
// text is sent as given.
using AnalyticsValue = std::variant<int, std::string>;
// In the order the sender lists them, which is the order services receive.
using AnalyticsParameters = std::vector<std::pair<std::string, AnalyticsValue>>;

class AnalyticsManager : public SingletonComponent<AnalyticsManager> {
public:
    // Stages whose death count is reported when they begin (scene setting).
    std::vector<std::int32_t> stagesForDeathCountPerStageEvents;
    const std::vector<std::int32_t>& StagesForDeathCountPerStageEvents() const {
        return stagesForDeathCountPerStageEvents;
    }

    // parameters may be absent (null); the game never passes valueToSum.
    virtual void SendEvent(std::string_view eventName, std::optional<float> valueToSum,
                           const AnalyticsParameters* parameters) {
        (void)eventName;
        (void)valueToSum;
        (void)parameters;
    }
    // A design event with a numeric value, for the game analytics service only.
    virtual void SendDesignEvent(std::string_view eventName, float value) {
        (void)eventName;
        (void)value;
    }
};

}  // namespace game
