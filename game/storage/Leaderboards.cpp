/*
 * Both calls have empty bodies, so a reported score goes nowhere.
 */
#include "game/storage/Leaderboards.h"

namespace game {

void Leaderboards::ReportScore(std::int64_t /*score*/) {}

void Leaderboards::ShowLeaderboard() {}

}  // namespace game
