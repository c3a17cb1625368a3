#pragma once
// The camera's climb, follow and shakes. Only the calls the tower makes
// exist so far, as no-ops; the moves and shakes are filled in later.

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace game {

class Ball;

class CameraController : public engine::Component {
public:
    virtual void MoveToInitialPosition() {}
    virtual void Offset(engine::Vec3 /*offset*/) {}
    virtual void FollowWithOffset(Ball* /*ball*/, engine::Vec3 /*offset*/) {}
    virtual void StopFollow() {}
    virtual void ShootShake() {}
    virtual void HitShake() {}
    virtual void OutOfBoundsShake() {}
    virtual void StageStartedShake() {}
    virtual void StageEnddShake() {}
};

}  // namespace game
