/*
 * Walks an open path once, one awaited segment at a time. patrolIndex remembers the segment under
 * way for a resume after a hard stop, and pathDone tells a finished path from a fresh one, since
 * patrolIndex is 0 in both cases.
 */
#include "game/floors/SlaveMove.h"

#include "engine/core/Log.h"
#include "engine/scene/Node.h"

namespace game {

void SlaveMove::StartMove() {
    ObstacleMove::StartMove();
    // Cleared so that a mover started again can be stopped and resumed like a new one.
    pathDone = false;
    pathRoutine = StartRoutine(StepCoroutine(0));
}

void SlaveMove::HardStop(bool jump) {
    StopMove();
    if (jump) StartBounce();
}

void SlaveMove::ResumeMoveAfterHardStop() {
    StopRoutines();
    // Resuming a finished path would send the obstacle from the end back
    // along segment 0; it stays finished so its owner can recycle it.
    if (pathDone) {
        SetIsMoving(false);
        return;
    }
    SetIsMoving(true);
    pathRoutine = StartRoutine(ResumeCoroutine());
}

engine::Routine SlaveMove::StepCoroutine(int startIndex) {
    // Index of the last waypoint and also the number of segments: 3 waypoints give segments 0 and
    // 1.
    const int last = WaypointCount() - 1;
    const SegmentParams params = FixSegmentParams(mData.get(), last);
    for (int i = startIndex; i < last; ++i) {
        patrolIndex = i;
        const engine::Vec3 from = Waypoint(i);
        const engine::Vec3 to = Waypoint(i + 1);
        co_await SegmentCoroutine(from, to, PlanarDistance(from, to) / params.Speed(*mData, i), params.Curve(*mData, i));
    }
    SetIsMoving(false);
    patrolIndex = 0;
    pathDone = true;
}

engine::Routine SlaveMove::ResumeCoroutine() {
    const int last = WaypointCount() - 1;
    // With a single waypoint last is 0, so there is no segment to finish.
    if (patrolIndex >= last) {
        engine::LogInfo("WUT");
        SetIsMoving(false);
        co_return;
    }
    const SegmentParams params = FixSegmentParams(mData.get(), last);
    const engine::Vec3 from = GetNode().LocalPosition();
    const engine::Vec3 to = Waypoint(patrolIndex + 1);
    co_await SegmentCoroutine(from, to, PlanarDistance(from, to) / params.Speed(*mData, patrolIndex),
                              params.Curve(*mData, patrolIndex));
    co_await engine::NextFrame();
    ++patrolIndex;
    // With 4 waypoints, a stop in segment 1 leaves segment 2 to StepCoroutine, while a stop in
    // segment 2 ends the path here.
    if (patrolIndex < last) {
        pathRoutine = StartRoutine(StepCoroutine(patrolIndex));
    } else {
        SetIsMoving(false);
        patrolIndex = 0;
        pathDone = true;
    }
}

}  // namespace game
