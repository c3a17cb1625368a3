/*
 * Drives a closed loop of waypoints with coroutines that await one segment at a time. patrolIndex
 * records the segment under way, so after a hard stop ResumeCoroutine can finish it from the
 * node's current position and hand the next index back to PatrolCoroutine.
 */
#include "game/floors/PatrolMove.h"

#include "engine/scene/Node.h"

namespace game {

void PatrolMove::StartMove() {
    ObstacleMove::StartMove();
    pathRoutine = StartRoutine(PatrolCoroutine(0));
}

void PatrolMove::HardStop(bool jump) {
    StopMove();
    if (jump) StartBounce();
}

void PatrolMove::ResumeMoveAfterHardStop() {
    // A hop still under way would fight the resumed segment over the position.
    StopRoutines();
    pathRoutine = StartRoutine(ResumeCoroutine());
}

engine::Routine PatrolMove::PatrolCoroutine(int startIndex) {
    // Fewer than two waypoints is no path; without this the loop below would
    // spin forever without waiting.
    if (WaypointCount() < 2) co_return;
    // Tested once per lap, not between segments.
    while (IsMoving()) {
        const int count = WaypointCount();
        // A loop has as many segments as waypoints, hence count and not count - 1.
        const SegmentParams params = FixSegmentParams(mData.get(), count);
        for (int i = startIndex; i < count; ++i) {
            patrolIndex = i;
            const engine::Vec3 from = Waypoint(i);
            const engine::Vec3 to = Waypoint(i + 1 < count ? i + 1 : 0);
            const float duration = PlanarDistance(from, to) / params.Speed(*mData, i);
            co_await SegmentCoroutine(from, to, duration, params.Curve(*mData, i));
        }
        // Only the first lap may start partway round.
        startIndex = 0;
    }
}

engine::Routine PatrolMove::ResumeCoroutine() {
    const int count = WaypointCount();
    if (count < 2) co_return;
    if (patrolIndex >= count) patrolIndex = 0;
    const SegmentParams params = FixSegmentParams(mData.get(), count);
    const engine::Vec3 from = GetNode().LocalPosition();
    const engine::Vec3 to = Waypoint(patrolIndex + 1 < count ? patrolIndex + 1 : 0);
    // Only the remaining distance counts: 2 units left at speed 4 take half a second.
    const float duration = PlanarDistance(from, to) / params.Speed(*mData, patrolIndex);
    co_await SegmentCoroutine(from, to, duration, params.Curve(*mData, patrolIndex));
    patrolIndex = patrolIndex + 1 < count ? patrolIndex + 1 : 0;
    // PatrolCoroutine tests IsMoving before its first segment, so the flag must be set before it
    // starts.
    SetIsMoving(true);
    pathRoutine = StartRoutine(PatrolCoroutine(patrolIndex));
}

}  // namespace game
