#pragma once
// One obstacle: a mover paired with the view hung under it. A plain record,
// not a component; the obstacle creator keeps and reuses these records, and
// both parts come from pools. Main thread.

#include "game/floors/LevelData.h"

namespace game {

class ObstacleMove;
class ObstacleView;

class Obstacle {
public:
    virtual ~Obstacle() = default;

    ObstacleView* view = nullptr;
    ObstacleMove* mover = nullptr;

    // Starts with its floor or at release: view first, then the path.
    virtual void Activate();
    // Only the view reacts; the mover keeps going.
    virtual void Deactivate();
    // Before the parts go back to their pools.
    virtual void Reset();

    // Stores both parts and centres the view on its parent (the mover).
    void Init(ObstacleMove* m, ObstacleView* v);
    // The level data this obstacle would be built from (floor editor).
    ObstacleData CollectData() const;
};

}  // namespace game
