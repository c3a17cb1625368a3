#pragma once
// Analytics event and parameter names. Only the names the game sends so far;
// the rest arrive with their senders.

#include <string_view>

namespace game {

struct AnalyticsKeys {
    static constexpr std::string_view NEW_STAGE = "new_stage";
    static constexpr std::string_view DEATH_COUNT_PER_STAGE_PREFIX = "death_count_per_stage_";

    struct ParametersKeys {
        static constexpr std::string_view STAGE = "stage_";
        static constexpr std::string_view DEATH_COUNT = "death_count_";
    };
};

}  // namespace game
