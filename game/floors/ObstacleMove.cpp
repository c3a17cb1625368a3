/*
 * Runs segment motion as coroutines on fixed steps and keeps the flag, routine handles and motion
 * record that go with it. Path segments and the bounce both go through SegmentCoroutine, which
 * writes the node's local position and the one shared motion record, so two of them must not run
 * at once. Init supplies the path that Waypoint reads.
 */
#include "game/floors/ObstacleMove.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/Tween.h"
#include "engine/scene/Node.h"
#include "game/util/Ease.h"

namespace game {

float PlanarDistance(const engine::Vec3& a, const engine::Vec3& b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

float ObstacleMove::SegmentParams::Speed(const MoveStepData& path, int i) const {
    return perSegmentSpeed ? path.vel[static_cast<std::size_t>(i)] : fallbackSpeed;
}

EaseType ObstacleMove::SegmentParams::Curve(const MoveStepData& path, int i) const {
    return perSegmentEase ? path.ease[static_cast<std::size_t>(i)] : fallbackEase;
}

// Chooses between per-segment values and one fallback by list length: with 3 segments and speeds
// {2, 3}, all three run at 2. Speed and curve are judged separately.
ObstacleMove::SegmentParams ObstacleMove::FixSegmentParams(const MoveStepData* path, int segmentCount) {
    SegmentParams p;
    if (!path) return p;
    p.fallbackSpeed = path->vel.empty() ? 1.0f : std::max(0.01f, path->vel[0]);
    p.fallbackEase = path->ease.empty() ? EaseType::Linear : path->ease[0];
    // A short list cannot say which segment it meant: one value for all.
    p.perSegmentSpeed = static_cast<int>(path->vel.size()) >= segmentCount;
    p.perSegmentEase = static_cast<int>(path->ease.size()) >= segmentCount;
    return p;
}

void ObstacleMove::Init(std::shared_ptr<MoveStepData> data) { mData = std::move(data); }

// Only raises the flag; no routine begins here.
void ObstacleMove::StartMove() { isMoving = true; }

void ObstacleMove::StopMove() {
    StopRoutines();
    isMoving = false;
}

// Both calls are virtual, so a derived mover's own stop and start run, in that order.
void ObstacleMove::Restart() {
    StopMove();
    StartMove();
}

void ObstacleMove::StopRoutines() {
    StopRoutine(pathRoutine);
    StopRoutine(bounceRoutine);
    pathRoutine = {};
    bounceRoutine = {};
    // A stopped coroutine never reaches its own last line, which clears this.
    motion.running = false;
}

// Replaces only an earlier bounce; a path routine must already be stopped.
void ObstacleMove::StartBounce() {
    StopRoutine(bounceRoutine);
    bounceRoutine = StartRoutine(BounceCoroutine());
}

// Needs a non-null path and an index below WaypointCount(); neither is checked.
engine::Vec3 ObstacleMove::Waypoint(int i) const {
    const engine::Vec2& p = mData->wp[static_cast<std::size_t>(i)];
    return {p.x, p.y, 0.0f};
}

engine::Routine ObstacleMove::SegmentCoroutine(engine::Vec3 from, engine::Vec3 to, float animDuration, EaseType ease) {
    engine::Node& node = GetNode();
    const engine::Vec3 delta = to - from;
    motion = SegmentMotion{from, to, animDuration, 0.0f, ease, true};
    if (animDuration > 0.0f) {
        co_await engine::Tween(animDuration, engine::TweenClock::Fixed().WithRate(&ObstacleSpeed), [&](float t) {
            // The same sum the tween keeps, for the forecast that replays this motion.
            motion.elapsed += engine::Time::fixedDeltaTime * ObstacleSpeed;
            node.SetLocalPosition(t >= 1.0f ? to - BALL_LAYER_OFFSET
                                            : from + delta * Ease::Evaluate(ease, t) - BALL_LAYER_OFFSET);
        });
    } else {
        // Two equal waypoints: no fraction to ease (0 / 0); arrive and spend the step,
        // so that a path of equal points cannot loop within one step.
        node.SetLocalPosition(to - BALL_LAYER_OFFSET);
        co_await engine::NextFixedStep();
    }
    node.SetLocalPosition(to - BALL_LAYER_OFFSET);
    motion.running = false;
}

// The halves run in turn: from z = 0 to -1 in 0.15 s, then back in 0.1 s, at obstacle speed 1.
engine::Routine ObstacleMove::BounceCoroutine() {
    const engine::Vec3 jumpFrom = GetNode().LocalPosition();
    const engine::Vec3 jumpTo = jumpFrom + engine::Vec3(0.0f, 0.0f, -BOUNCE_DEPTH);
    co_await SegmentCoroutine(jumpFrom, jumpTo, BOUNCE_OUT_SECONDS, EaseType::EaseOutQuad);
    co_await SegmentCoroutine(jumpTo, jumpFrom, BOUNCE_BACK_SECONDS, EaseType::EaseInQuad);
}

}  // namespace game
