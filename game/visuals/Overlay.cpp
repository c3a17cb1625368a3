#include "game/visuals/Overlay.h"

#include "engine/render/Render.h"
#include "engine/scene/Tween.h"

namespace game {

engine::Renderer* Overlay::Layer() const { return renderer ? renderer : GetComponent<engine::Renderer>(); }

void Overlay::RevivePulse() { StartRoutine(TransitStartPulseCoroutine()); }

engine::Routine Overlay::TransparencyFade(float from, float to, float animDuration) {
    engine::Renderer* layer = Layer();
    co_await engine::Tween(animDuration, engine::TweenClock::Frame(), [&](float t) {
        if (layer) layer->GetMaterial().SetFloat("_Transparency", engine::LerpExact(from, to, t));
    });
}

engine::Routine Overlay::TransitStartPulseCoroutine() {
    co_await TransparencyFade(0.0f, 1.0f, StageStartPulseUpTime);
    co_await engine::Seconds(StageIdleTime);
    co_await TransparencyFade(1.0f, 0.0f, StageStartPulseDownTime);
    co_await engine::EndOfFrame();
    if (engine::Renderer* layer = Layer(); layer && material) layer->SetSharedMaterial(material);
}

}  // namespace game
