#pragma once
// A component that shakes something for a while. The camera only knows this
// interface; DynamicPositionShaker is the one the game uses.

#include "engine/scene/Component.h"

namespace game {

class ObjectShaker : public engine::Component {
public:
    bool IsShaking() const { return isShaking; }

    // An endless shake, until StopShake.
    virtual void StartShake(float strength) = 0;
    // A shake that stops by itself after `duration` seconds of shaking.
    virtual void StartShake(float strength, float duration) = 0;
    virtual void StopShake() = 0;

protected:
    void SetIsShaking(bool value) { isShaking = value; }

private:
    bool isShaking = false;
};

}  // namespace game
