#pragma once
// Something on the obstacle layer that answers the ball's touch (an obstacle
// flashes). The ball looks for it on the node it touched, dead or alive.

#include "engine/math/Math.h"

namespace game {

class IBallHitTarget {
public:
    virtual ~IBallHitTarget() = default;
    // World position of the ball, its velocity.
    virtual void HitBall(engine::Vec3 hitPosition, engine::Vec3 collisionVelocity) = 0;
};

}  // namespace game
