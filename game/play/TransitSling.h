#pragma once
// The stage-transition floor's sling: a straight line that fires the ball
// one frame after it arrives, with no input, towards the middle of the next
// floor's sling (straight up when there is none): a floor's own sling may be
// narrow or off centre, and a shot the player did not make must not miss it.
// It raises TransitBall, never ShootBall.

#include "engine/math/Math.h"
#include "game/play/Sling.h"

namespace engine {
class LineRenderer;
}

namespace game {

class TransitSling : public Sling {
public:
    // Copied from GameConfig when the scene starts.
    static inline float RotationSpeed = 400.0f;  // degrees per second
    static inline engine::Vec3 RotationAxes{0.0f, 1.0f, 0.0f};

    engine::LineRenderer* line = nullptr;  // scene-set, on its own node; required

    void InternalInit() override;
    void DeclareLinks(engine::Links& links) const override;
    void ReceiveBall(Ball* newBall, engine::Vec3 position) override;
    void Shoot(engine::Vec3 touchEnd) override;
    void SetNextSling(const Sling* next) override { nextSling = next; }
    // Unit direction of the automatic shot from the ball's present place.
    engine::Vec3 ShotDirection() const;

private:
    engine::Routine DelayedShootCoroutine();
    engine::RoutineHandle shootRoutine;
    const Sling* nextSling = nullptr;  // optional: pooled, never destroyed
};

}  // namespace game
