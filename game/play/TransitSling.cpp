#include "game/play/TransitSling.h"

#include <cmath>

#include "engine/scene/Links.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/scene/Node.h"
#include "game/play/Ball.h"

namespace game {

void TransitSling::DeclareLinks(engine::Links& links) const {
    Sling::DeclareLinks(links);
    links.Require("line", line);
}

void TransitSling::InternalInit() {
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

engine::Vec3 TransitSling::ShotDirection() const {
    const engine::Vec3 up(0.0f, 1.0f, 0.0f);
    if (!nextSling || !ball) return up;
    const engine::Vec3 middle =
        (nextSling->leftAnchor->GetNode().Position() + nextSling->rightAnchor->GetNode().Position()) * 0.5f;
    engine::Vec3 towards = middle - ball->GetNode().Position();
    towards.z = 0.0f;
    // A sling that is not above (a stack not laid out yet) gets the plain shot.
    if (!(towards.y > 0.1f) || !std::isfinite(towards.x)) return up;
    return glm::normalize(towards);
}

void TransitSling::Shoot(engine::Vec3 /*touchEnd*/) {
    if (!ball) return;
    ball->Shoot(ShotDirection(), Sling::MAX_FORCE);
    ball->Rotate(RotationAxes, RotationSpeed);
    TransitBall.Raise();
}

}  // namespace game
