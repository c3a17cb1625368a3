/*
 * Plays a one-shot transparency pulse: RevivePulse starts a routine that fades up, holds, fades
 * down and then restores the shared material if one is set.
 */
#include "game/visuals/Overlay.h"

#include "engine/scene/Links.h"
#include "engine/render/Render.h"
#include "engine/scene/Tween.h"

namespace game {

void Overlay::DeclareLinks(engine::Links& links) const { links.Require("renderer", renderer); }

void Overlay::RevivePulse() { StartRoutine(TransitStartPulseCoroutine()); }

engine::Routine Overlay::TransparencyFade(float from, float to, float animDuration) {
    co_await engine::Tween(animDuration, engine::TweenClock::Frame(), [&](float t) {
        renderer->GetMaterial().SetFloat("_Transparency", engine::LerpExact(from, to, t));
    });
}

engine::Routine Overlay::TransitStartPulseCoroutine() {
    co_await TransparencyFade(0.0f, 1.0f, StageStartPulseUpTime);
    co_await engine::Seconds(StageIdleTime);
    co_await TransparencyFade(1.0f, 0.0f, StageStartPulseDownTime);
    // The frame that brings the transparency back to 0 finishes before the material is swapped.
    co_await engine::EndOfFrame();
    if (material) renderer->SetSharedMaterial(material);
}

}  // namespace game
