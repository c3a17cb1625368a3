#include "game/visuals/Overlay.h"

#include "engine/core/Time.h"
#include "engine/render/Render.h"

namespace game {

engine::Renderer* Overlay::Layer() const { return renderer ? renderer : GetComponent<engine::Renderer>(); }

void Overlay::RevivePulse() { StartRoutine(TransitStartPulseCoroutine()); }

engine::Routine Overlay::TransparencyFade(float from, float to, float animDuration) {
    engine::Renderer* layer = Layer();
    float k = 0.0f;
    float elapsed = 0.0f;
    while (k <= 1.0f) {
        elapsed += engine::Time::deltaTime;
        k = animDuration > 0.0f ? elapsed / animDuration : 2.0f;
        if (layer) layer->GetMaterial().SetFloat("_Transparency", engine::LerpClamped(from, to, k));
        co_await engine::NextFrame();
    }
    if (layer) layer->GetMaterial().SetFloat("_Transparency", to);
    co_await engine::NextFrame();
}

engine::Routine Overlay::TransitStartPulseCoroutine() {
    co_await TransparencyFade(0.0f, 1.0f, StageStartPulseUpTime);
    co_await engine::Seconds(StageIdleTime);
    co_await TransparencyFade(1.0f, 0.0f, StageStartPulseDownTime);
    co_await engine::EndOfFrame();
    if (engine::Renderer* layer = Layer(); layer && material) layer->SetSharedMaterial(material);
}

}  // namespace game
