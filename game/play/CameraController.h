#pragma once
// The camera's climb with the tower, its ride along with the ball through a
// stage transition, and the five named shakes. Lives on the camera's node;
// the tower is its only caller. The flooring (the backdrop that stays in
// frame) moves in step with the camera.
//
// A climb glides the camera up by the requested offset over followTime on
// followCurve; a landing during a climb retargets it from where the camera
// is to the sum of both offsets. A follow keeps the camera at a fixed offset
// from the ball until StopFollow, which then makes up the skipped climb.
// Main thread; the climb and follow run as routines of this component.

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "game/util/EaseType.h"

namespace engine {
class Camera;
class Node;
}  // namespace engine

namespace game {

class Ball;
class ObjectShaker;

class CameraController : public engine::Component {
public:
    EaseType followCurve = EaseType::Linear;  // time fraction to move fraction of a climb
    float followTime = 2.0f;                  // seconds per climb

    // Shake pairs: seconds, strength (a multiple of the shaker's magnitude).
    float hitTime = 0.0f, hitStr = 0.0f;
    float shootTime = 0.0f, shootStr = 0.0f;
    float boundsTime = 0.0f, boundsStr = 0.0f;
    float stageStartTime = 0.0f, stageStartStr = 0.0f;
    float stageEndTime = 0.0f, stageEndStr = 0.0f;

    // Required links, checked at Start (the scene wires them after adding the controller).
    engine::Node* flooring = nullptr;   // scene-set: climbs with the camera
    engine::Node* world = nullptr;      // scene-set: put back at the origin on reset
    ObjectShaker* shaker = nullptr;     // scene-set
    // Optional: the camera fitted at start; this node's, else the main one, else none.
    engine::Camera* camera = nullptr;

    engine::Vec3 initialPosition{0.0f};
    engine::Vec3 flooringInitialPosition{0.0f};
    engine::Vec3 worldInitialPosition{0.0f};

    void Start() override;

    virtual void MoveToInitialPosition();
    virtual void Offset(engine::Vec3 offset);
    virtual void FollowWithOffset(Ball* ball, engine::Vec3 offset);
    virtual void StopFollow();
    // Stops a follow and glides from where the camera is to `target` (its
    // local position once the climb is over); the flooring keeps its place
    // relative to the camera's start.
    virtual void ClimbTo(engine::Vec3 target);
    virtual void ShootShake();
    virtual void HitShake();
    virtual void OutOfBoundsShake();
    virtual void StageStartedShake();
    virtual void StageEnddShake();

    // The part of the requested climb not travelled yet.
    const engine::Vec3& CurrentOffset() const { return currentOffset; }
    const engine::Vec3& FollowOffset() const { return followOffset; }
    // Where the camera rests once the running (or last) climb is over.
    const engine::Vec3& Target() const { return target; }
    bool IsClimbing() const { return IsRoutineRunning(climbRoutine); }
    bool IsFollowing() const { return IsRoutineRunning(followRoutine); }

private:
    void StartClimb(engine::Vec3 camTo, engine::Vec3 floorTo);
    engine::Vec3 FlooringFor(engine::Vec3 climb) const;
    engine::Routine ClimbCoroutine(engine::Vec3 camFrom, engine::Vec3 camTo, engine::Vec3 floorFrom,
                                   engine::Vec3 floorTo);
    engine::Routine FollowCoroutine(Ball* ball);
    void Shake(float strength, float duration);

    engine::Vec3 currentOffset{0.0f};
    engine::Vec3 camOffset{0.0f};
    engine::Vec3 floorOffset{0.0f};
    engine::Vec3 followOffset{0.0f};
    engine::Vec3 target{0.0f};
    engine::RoutineHandle climbRoutine;
    engine::RoutineHandle followRoutine;
};

}  // namespace game
