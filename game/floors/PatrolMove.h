#pragma once
// A mover that runs its waypoints as a closed loop, forever: the last
// segment leads from the last waypoint back to the first.

#include "game/floors/ObstacleMove.h"

namespace game {

class PatrolMove final : public ObstacleMove {
public:
    PatrolMove() : ObstacleMove(MoveType::Patrol) {}

    void StartMove() override;
    void UpdateSpeed(float) override {}
    void HardStop(bool jump) override;
    // Finishes the interrupted segment from where the obstacle stands, at that
    // segment's speed and curve, then carries on with the loop.
    void ResumeMoveAfterHardStop() override;

private:
    engine::Routine PatrolCoroutine(int startIndex);
    engine::Routine ResumeCoroutine();
};

}  // namespace game
