#pragma once
// The records screen as the scene builds it (its own canvas over the menu),
// the Leaderboards component that keeps the best runs, and the recorder that
// writes each run into them when it ends in a death (a revive continues the
// same record). The menu's leaderboard button opens the screen.

#include <string_view>

namespace engine {
class Node;
class Scene;
}  // namespace engine

namespace game {

class GameScreen;
class Leaderboards;
class RecordsScreen;
class Score;
class Tower;

inline constexpr int RECORDS_CANVAS_ORDER = 27;  // over the menu and the shop, under the popups

struct RecordsNames {
    static constexpr std::string_view CLOSE = "records_close";
};

struct RecordsWiring {
    Tower* tower = nullptr;
    GameScreen* game = nullptr;
    Score* score = nullptr;
    engine::Node* leaderboardButton = nullptr;  // the menu's
};

struct RecordsParts {
    Leaderboards* leaderboards = nullptr;
    RecordsScreen* screen = nullptr;
};

RecordsParts BuildRecords(engine::Scene& scene, const RecordsWiring& wiring);

}  // namespace game
