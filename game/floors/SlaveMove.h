#pragma once
// A mover that walks its waypoints once, first to last, then stands on the
// last one with IsMoving false. Spawner streams use it, and so do level
// obstacles of move type SlaveStepMove.

#include "game/floors/ObstacleMove.h"

namespace game {

class SlaveMove final : public ObstacleMove {
public:
    SlaveMove() : ObstacleMove(MoveType::SlaveStepMove) {}

    void StartMove() override;
    void UpdateSpeed(float) override {}
    void HardStop(bool jump) override;
    // Finishes the interrupted segment from where the obstacle stands, then
    // walks the rest of the path. A mover that had already finished its
    // path stays where it is.
    void ResumeMoveAfterHardStop() override;

    bool PathDone() const { return pathDone; }

private:
    engine::Routine StepCoroutine(int startIndex);
    engine::Routine ResumeCoroutine();

    bool pathDone = false;  // reached the last waypoint since StartMove
};

}  // namespace game
