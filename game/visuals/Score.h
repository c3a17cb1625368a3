#pragma once
// The score display. Only the gem-counter refresh the crystal controller
// calls exists so far; scoring and the bounces are filled in later. The
// registered instance is the first one created; Instance() is null when
// there is none.

#include "engine/core/Event.h"
#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace game {

class Score : public engine::Component {
public:
    static Score* Instance() { return instance; }

    // The stored gem count changed: refresh and bounce the gem counter.
    virtual void UpdateGems() {}
    // Filled in by the score component; until then these calls are no-ops.
    // A landing worth `points`.
    virtual void UpdateScore(int /*points*/) {}
    // After a landing at a sling's world position: raises OnNewHighscore when the run beats the best.
    virtual void CheckIsNewHighscore(engine::Vec3 /*position*/) {}

    // A new best score was reached at this world position.
    static inline engine::Event<engine::Vec3> OnNewHighscore;

    void OnCreate() override {
        if (!instance) instance = this;
    }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

private:
    static inline Score* instance = nullptr;
};

}  // namespace game
