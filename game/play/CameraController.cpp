/*
 * Moves the camera and the flooring together, either as a timed climb or locked to the ball.
 * Offset and ClimbTo start a climb, which a routine carries out frame by frame while currentOffset
 * shrinks to zero. FollowWithOffset only remembers its offset and rides with the ball; StopFollow
 * then climbs by it. Start must come before the other calls, since it records the place that
 * resets and absolute climbs are measured from.
 */
#include "game/play/CameraController.h"

#include "engine/scene/Links.h"
#include "engine/core/Time.h"
#include "engine/render/Render.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/play/Ball.h"
#include "game/play/ObjectShaker.h"
#include "game/util/Ease.h"

namespace game {

void CameraController::DeclareLinks(engine::Links& links) const {
    links.Require("flooring", flooring).Require("world", world).Require("shaker", shaker);
    links.Optional("camera", camera);  // the node's own camera, else the main one
}

void CameraController::Start() {
    if (!camera) camera = GetComponent<engine::Camera>();
    if (!camera) camera = GetNode().GetScene().MainCamera();
    // The scene's field of view is authored for 9:16; narrower screens widen it.
    if (camera) {
        // 0.5625 is 9/16. A field of view of 60 at aspect 0.45 becomes 60 * 0.5625 / 0.45 = 75.
        // The value is scaled in place, so this must run only once per camera.
        const float aspect = camera->Aspect();
        if (aspect > 0.0f) camera->fieldOfView = camera->fieldOfView * 0.5625f / aspect;
    }
    initialPosition = GetNode().Position();
    target = GetNode().LocalPosition();
    // Set to the origin, not read from the nodes: a reset puts both there wherever the scene had
    // placed them.
    flooringInitialPosition = engine::Vec3(0.0f);
    worldInitialPosition = engine::Vec3(0.0f);
}

void CameraController::MoveToInitialPosition() {
    // A climb or follow left running from the run being torn down would carry
    // the camera back to that run's heights.
    StopRoutine(climbRoutine);
    StopRoutine(followRoutine);
    currentOffset = engine::Vec3(0.0f);
    GetNode().SetPosition(initialPosition);
    target = GetNode().LocalPosition();
    world->SetPosition(worldInitialPosition);
    flooring->SetPosition(flooringInitialPosition);
}

void CameraController::Offset(engine::Vec3 offset) {
    StopRoutine(climbRoutine);
    // Adds to what the interrupted climb had left. Stopped at y 4 of a 10 climb, 6 remain; another
    // 10 makes 16, so the camera heads for y 20 and no height is lost.
    currentOffset += offset;
    StartClimb(GetNode().LocalPosition() + currentOffset, FlooringFor(currentOffset));
}

engine::Vec3 CameraController::FlooringFor(engine::Vec3 climb) const {
    return flooring->LocalPosition() + climb;
}

void CameraController::ClimbTo(engine::Vec3 camTo) {
    StopRoutine(followRoutine);
    StopRoutine(climbRoutine);
    // Overwrites the remainder where Offset adds to it, because the destination is absolute;
    // repeated calls with one target do not add up.
    currentOffset = camTo - GetNode().LocalPosition();
    // The flooring's place is absolute too: a shake displaces only the camera.
    StartClimb(camTo, flooringInitialPosition + (camTo - initialPosition));
}

void CameraController::StartClimb(engine::Vec3 camTo, engine::Vec3 floorTo) {
    const engine::Vec3 camFrom = GetNode().LocalPosition();
    const engine::Vec3 floorFrom = flooring->LocalPosition();
    target = camTo;
    climbRoutine = StartRoutine(ClimbCoroutine(camFrom, camTo, floorFrom, floorTo));
}

engine::Routine CameraController::ClimbCoroutine(engine::Vec3 camFrom, engine::Vec3 camTo, engine::Vec3 floorFrom,
                                                 engine::Vec3 floorTo) {
    float elapsed = 0.0f;
    for (;;) {
        co_await engine::NextFrame();
        elapsed += engine::Time::deltaTime;
        // A followTime of 0 or less gives 2, past the end, so the first frame jumps straight to
        // the destination. With followTime 2, half a second gives k = 0.25.
        const float k = followTime > 0.0f ? elapsed / followTime : 2.0f;
        if (k > 1.0f) break;
        const float e = Ease::Evaluate(followCurve, k);
        const engine::Vec3 before = GetNode().LocalPosition();
        const engine::Vec3 now = camFrom + (camTo - camFrom) * e;
        GetNode().SetLocalPosition(now);
        flooring->SetLocalPosition(floorFrom + (floorTo - floorFrom) * e);
        // Takes off the distance just moved, so an Offset arriving mid-climb finds the part still
        // to go.
        currentOffset -= now - before;
    }
    // The loop leaves before drawing k above 1, so the exact end is set here; it also removes
    // rounding in currentOffset.
    GetNode().SetLocalPosition(camTo);
    flooring->SetLocalPosition(floorTo);
    currentOffset = engine::Vec3(0.0f);
}

void CameraController::FollowWithOffset(Ball* ball, engine::Vec3 offset) {
    followOffset = offset;
    StopRoutine(followRoutine);
    followRoutine = StartRoutine(FollowCoroutine(ball));
}

engine::Routine CameraController::FollowCoroutine(Ball* ball) {
    if (!ball) co_return;
    const engine::Vec3 ballAt = ball->GetNode().Position();
    // Both distances are measured once, at the start, so camera and flooring keep the framing they
    // had at that moment.
    camOffset = GetNode().Position() - ballAt;
    floorOffset = flooring->Position() - ballAt;
    // The follow ends by itself when the ball dies or is deactivated, but the skipped climb is
    // made up only by StopFollow.
    while (ball->GetNode().ActiveInHierarchy() && !ball->IsDead()) {
        const engine::Vec3 p = ball->GetNode().Position();
        GetNode().SetPosition(p + camOffset);
        flooring->SetPosition(p + floorOffset);
        co_await engine::NextFrame();
    }
}

void CameraController::StopFollow() {
    currentOffset = engine::Vec3(0.0f);
    StopRoutine(followRoutine);
    // The climb skipped when the ball reached the transition floor; a climb
    // still running is left to finish.
    currentOffset += followOffset;
    StartClimb(GetNode().LocalPosition() + currentOffset, FlooringFor(currentOffset));
}

// Strength comes first here, while the header declares each pair with time first.
void CameraController::Shake(float strength, float duration) {
    shaker->StartShake(strength, duration);
}

void CameraController::ShootShake() { Shake(shootStr, shootTime); }
void CameraController::HitShake() { Shake(hitStr, hitTime); }
void CameraController::OutOfBoundsShake() { Shake(boundsStr, boundsTime); }
void CameraController::StageStartedShake() { Shake(stageStartStr, stageStartTime); }
void CameraController::StageEnddShake() { Shake(stageEndStr, stageEndTime); }

}  // namespace game
