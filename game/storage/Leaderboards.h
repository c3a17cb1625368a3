#pragma once
// Where a best score would reach a platform leaderboard. This game has none,
// so both calls are deliberate no-ops kept as the hook for one.

#include <cstdint>
#include <string_view>

#include "engine/scene/Component.h"

namespace game {

class Leaderboards : public engine::Component {
public:
    static constexpr std::string_view leaderboardId = "topscores";

    // Called with each new best score.
    void ReportScore(std::int64_t score);
    // The menu's leaderboard button.
    void ShowLeaderboard();
};

}  // namespace game
