#pragma once
// The tower: owner of one run. For now only its process-wide obstacle speed
// statics, which every obstacle mover multiplies its elapsed time by.

namespace game {

class Tower {
public:
    static inline float ObstacleSpeed = 1.0f;
    static inline float SpeedStep = 1.05f;  // copied from GameConfig at start
    static inline float MaxSpeed = 1.05f;   // copied from GameConfig at start
};

}  // namespace game
