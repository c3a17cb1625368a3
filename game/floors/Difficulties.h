#pragma once
// The difficulty table: which packs floors are drawn from as the player
// climbs. Row k starts at table floor `startFloor`, which is also the floor
// that closes stage k; the gap between the last two starts is the stage
// length repeated forever after the table ends. Plain data, filled from
// assets/scene/difficulties.json and held by GameConfig.

#include <vector>

#include "game/floors/LevelData.h"

namespace game {

// A row's mix is held as a list with each pack repeated `weight` times, so
// weights are kept small.
inline constexpr int MAX_PACK_WEIGHT = 1000;

struct PackWeight {
    LevelPackType pack = LevelPackType::Easy;  // Easy, Medium or Hard: the pack's index in the picker's list
    int weight = 0;                            // relative, up to MAX_PACK_WEIGHT; <= 0 leaves the pack out of the row's mix
};

struct DifficultyLevel {
    int startFloor = 0;             // table floor number where the row begins; rows increase
    std::vector<PackWeight> packs;  // empty stands for absent: the row has no mix
};

struct Difficulties {
    std::vector<DifficultyLevel> difficulties;
};

// What the floor picker reads the table from: GameConfig, which fills it on
// creation.
struct DifficultySource {
    Difficulties difficulties;
};

}  // namespace game
