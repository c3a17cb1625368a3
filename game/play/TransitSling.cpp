#include "game/play/TransitSling.h"

#include "engine/render/Render.h"
#include "engine/scene/Node.h"
#include "game/play/Ball.h"

namespace game {

void TransitSling::InternalInit() {
    if (!line) return;
    if (line->PositionCount() != 3) line->SetPositionCount(3);
    line->SetPosition(0, leftPointPosition);
    line->SetPosition(1, (leftPointPosition + rightPointPosition) * 0.5f);
    line->SetPosition(2, rightPointPosition);
}

void TransitSling::ReceiveBall(Ball* newBall, engine::Vec3 /*position*/) {
    Sling::ReceiveBall(newBall, engine::Vec3(0.0f));
    shotMade = true;
    // A revival hands the ball over twice in a row; one shot must come of it.
    StopRoutine(shootRoutine);
    shootRoutine = StartRoutine(DelayedShootCoroutine());
}

engine::Routine TransitSling::DelayedShootCoroutine() {
    co_await engine::NextFrame();
    shootRoutine = {};
    Shoot(engine::Vec3(0.0f));
}

void TransitSling::Shoot(engine::Vec3 /*touchEnd*/) {
    if (!ball) return;
    ball->Shoot(engine::Vec3(0.0f, 1.0f, 0.0f), Sling::MAX_FORCE);
    ball->Rotate(RotationAxes, RotationSpeed);
    TransitBall.Raise();
}

}  // namespace game
