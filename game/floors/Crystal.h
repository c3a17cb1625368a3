#pragma once
// A gem: the currency pickup. While in play its view spins about its own up
// axis and bobs toward the viewer and back. Pooled by the crystal
// controller, which starts and stops the animation. Main thread.

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "game/floors/LevelData.h"

namespace engine {
class Node;
}

namespace game {

class Crystal : public engine::Component {
public:
    static inline int GEM_BONUS = 5;  // gems per collected crystal; copied from GameConfig at start

    float rotateSpeed = 100.0f;  // degrees per second about the view's own up axis
    float duration = 0.7f;       // seconds per leg of the bob
    float amplitude = 1.0f;      // bobbing range, world units
    engine::Node* view = nullptr;  // the visible child that bobs and spins

    bool IsActive() const { return isActive; }
    void SetIsActive(bool value) { isActive = value; }

    void DeclareLinks(engine::Links& links) const override;
    void StartAnimation();
    void StopAnimation();
    bool IsAnimating() const { return IsRoutineRunning(animation); }

private:
    engine::Routine BobbingCoroutine();
    engine::Routine MoveStepCoroutine(engine::Node& node, engine::Vec3 from, engine::Vec3 to, float seconds,
                                      EaseType easing);
    void Turn(engine::Node& node) const;

    engine::RoutineHandle animation;
    bool isActive = false;
};

}  // namespace game
