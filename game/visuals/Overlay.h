#pragma once
// A second full-view layer over the backdrop whose "_Transparency" rests at 0
// and pulses to 1 and back (on a private copy of its material; the shared
// one goes back when the pulse ends). Main thread.

#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace engine {
class Material;
class Renderer;
}  // namespace engine

namespace game {

class Overlay : public engine::Component {
public:
    float StageStartPulseUpTime = 0.0f;    // seconds
    float StageStartPulseDownTime = 0.0f;  // seconds
    float StageIdleTime = 0.0f;            // seconds at full opacity
    std::shared_ptr<engine::Material> material;  // optional: put back after a pulse
    engine::Renderer* renderer = nullptr;        // the layer; required, checked at Start

    void RevivePulse();

    void DeclareLinks(engine::Links& links) const override;

private:
    engine::Routine TransitStartPulseCoroutine();
    engine::Routine TransparencyFade(float from, float to, float animDuration);
};

}  // namespace game
