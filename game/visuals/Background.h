#pragma once
// The backdrop's pulses. Only the calls the tower makes exist so far, as
// no-ops, with the timings it reads; the gradient, the pulses and the death
// warning are filled in later.

#include "engine/scene/Component.h"

namespace game {

class Background : public engine::Component {
public:
    float StageStartPulseUpTime = 0.3f;    // seconds
    float StageStartPulseDownTime = 0.5f;  // seconds
    float StageIdleTime = 0.4f;            // seconds

    virtual void NewFloorPulse() {}
    virtual void TransitStartPulse() {}
    virtual void GameoverPulse() {}
    virtual void DeathWarning() {}
    virtual void StopDeathWarning() {}
};

}  // namespace game
