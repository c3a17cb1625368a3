#pragma once
// The game effects. Only the calls gems and floors make exist so far, as
// no-ops; the effect set is filled in later. The registered instance
// is the first one created; Instance() is null when there is none.

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class CanvasGroup;
class ParticleSystem;
}

namespace game {

class GameFX : public engine::Component {
public:
    static GameFX* Instance() { return instance; }

    // Gem burst and rising gem image at a world position.
    virtual void GemCollect(engine::Vec3 /*position*/) {}
    // The wind of transition floors, placed by the floor while the ball rests there.
    virtual engine::Node* Wind() { return nullptr; }
    virtual void RecycleWind() {}
    // The tutorial hint over the tutorial floor.
    virtual void ShowObstTutorialText(engine::Vec3 /*position*/) {}
    virtual void HideTutorialText() {}
    // The stage banner.
    virtual void SwipeStage(int /*stage*/) {}
    // Filled in by the effects component; until then these calls are no-ops.
    // Landing burst at a sling's world position.
    virtual void NextFloor(engine::Vec3 /*position*/) {}
    // New-highscore burst at a world position.
    virtual void Highscore(engine::Vec3 /*position*/) {}
    // A random praise text swiping across after a near-miss landing.
    virtual void SwipeRandomText() {}
    // "+amount" label rising at a world position.
    virtual void ShowExtraBonus(int /*amount*/, engine::Vec3 /*position*/) {}
    // Death burst at a world position; the effect it plays, or null.
    virtual engine::ParticleSystem* BallDead(engine::Vec3 /*position*/) { return nullptr; }
    // The hurry label of the death warning: shown, with its opacity group
    // (null when there is no label), and hidden again.
    virtual engine::CanvasGroup* ShowHurry() { return nullptr; }
    virtual void HideHurry() {}

    void OnCreate() override {
        if (!instance) instance = this;
    }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

private:
    static inline GameFX* instance = nullptr;
};

}  // namespace game
