#pragma once
// Base of the two obstacle movers. A mover owns its obstacle's position in
// the local space of its parent (the floor or the spawner) and runs a path
// of segments on physics steps, scaled by ObstacleSpeed (which the tower sets
// for each stage) read afresh at every step. The view hangs under the mover at (0, 0, 0).
//
// Only one path routine is meant to run at a time: StartMove does not stop
// a running one, so use Restart when the mover may already be moving.
// Pooled: Init on every reuse. Main thread.

#include <memory>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "game/floors/LevelData.h"

namespace game {

class ObstacleMove : public engine::Component {
public:
    // The speed factor of all obstacle motion; the tower sets it (and names
    // it Tower::ObstacleSpeed).
    static inline float ObstacleSpeed = 1.0f;
    // Subtracted from every position a mover sets, so the moving layer can be
    // pushed off the ball's plane in one place (FloorManager::BALL_LAYER_OFFSET).
    static inline const engine::Vec3 BALL_LAYER_OFFSET{0.0f, 0.0f, 0.0f};

    std::shared_ptr<MoveStepData> mData;  // the path, shared with the level data; may be null

    MoveType Type() const { return type; }
    bool IsMoving() const { return isMoving; }
    void SetIsMoving(bool value) { isMoving = value; }
    int PatrolIndex() const { return patrolIndex; }  // the segment in progress

    virtual void StartMove();
    virtual void StopMove();
    virtual void UpdateSpeed(float speed) = 0;
    virtual void HardStop(bool jump) = 0;
    virtual void ResumeMoveAfterHardStop() = 0;

    void Restart();
    void Init(std::shared_ptr<MoveStepData> data);
    const std::shared_ptr<MoveStepData>& GetMoveData() const { return mData; }

    // Segment speed and curve, fixed when a routine begins a pass over the
    // path. segmentCount is the number of entries a complete list needs.
    struct SegmentParams {
        bool perSegmentSpeed = false;
        bool perSegmentEase = false;
        float fallbackSpeed = 1.0f;
        EaseType fallbackEase = EaseType::Linear;
        float Speed(const MoveStepData& path, int i) const;
        EaseType Curve(const MoveStepData& path, int i) const;
    };
    static SegmentParams FixSegmentParams(const MoveStepData* path, int segmentCount);

    // The segment motion under way (a path segment or a bounce half), so its
    // course can be forecast. Times are seconds at obstacle speed 1; elapsed
    // is the time of the last placement. Not running once the motion ended or
    // its routine was stopped.
    struct SegmentMotion {
        engine::Vec3 from{0.0f};
        engine::Vec3 to{0.0f};
        float duration = 0.0f;
        float elapsed = 0.0f;
        EaseType ease = EaseType::Linear;
        bool running = false;
    };
    const SegmentMotion& CurrentMotion() const { return motion; }

    static constexpr float BOUNCE_DEPTH = 1.0f;        // units toward the viewer (negative z)
    static constexpr float BOUNCE_OUT_SECONDS = 0.15f;
    static constexpr float BOUNCE_BACK_SECONDS = 0.1f;

protected:
    explicit ObstacleMove(MoveType moveType) : type(moveType) {}

    // Moves this node from `from` to `to` (local space) over animDuration
    // seconds at obstacle speed 1, one placement per physics step, the first
    // at once. The overshooting step keeps its eased fraction; the next one
    // lands exactly on `to`.
    engine::Routine SegmentCoroutine(engine::Vec3 from, engine::Vec3 to, float animDuration, EaseType ease);
    // A small hop toward the viewer and back, after a hard stop.
    engine::Routine BounceCoroutine();

    int WaypointCount() const { return mData ? static_cast<int>(mData->wp.size()) : 0; }
    engine::Vec3 Waypoint(int i) const;
    void StopRoutines();
    void StartBounce();

    engine::RoutineHandle pathRoutine;
    engine::RoutineHandle bounceRoutine;
    int patrolIndex = 0;
    SegmentMotion motion;

private:
    MoveType type;
    bool isMoving = false;
};

// Length of a segment in the x-y plane: z (the bounce) never adds time.
float PlanarDistance(const engine::Vec3& a, const engine::Vec3& b);

}  // namespace game
