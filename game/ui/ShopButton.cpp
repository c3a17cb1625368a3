/*
 * Scales a UI rectangle up and back in an endless loop and shows an optional label while the loop
 * runs. Pulse starts the loop, PulseCoroutine chains two ScaleCoroutine legs and a rest, and
 * StopPulse cancels it. One handle tracks the loop, so a new start first stops the old one.
 */
#include "game/ui/ShopButton.h"

#include "engine/scene/Links.h"
#include "engine/core/Time.h"
#include "engine/scene/Node.h"
#include "engine/ui/RectTransform.h"
#include "game/util/Ease.h"

namespace game {

void ShopButton::DeclareLinks(engine::Links& links) const { links.Require("rt", rt).Optional("newLabel", newLabel); }

void ShopButton::OnEnable() {
    if (autoPulse) Pulse();
}

void ShopButton::OnDisable() { StopPulse(); }

void ShopButton::Pulse() {
    if (newLabel) newLabel->SetActive(true);
    StopRoutine(pulse);
    pulse = StartRoutine(PulseCoroutine());
}

void ShopButton::StopPulse() {
    if (newLabel) newLabel->SetActive(false);
    StopRoutine(pulse);
    pulse = {};
    // A cancelled leg leaves the scale partway, so it is put back to one here.
    rt->GetNode().SetLocalScale(engine::Vec3(1.0f));
}

engine::Routine ShopButton::PulseCoroutine() {
    for (;;) {
        co_await ScaleCoroutine(1.0f, maxScale, pulseUpTime, easeUp);
        co_await ScaleCoroutine(maxScale, 1.0f, pulseDownTime, easeDown);
        co_await engine::Seconds(pulseInterval);
    }
}

engine::Routine ShopButton::ScaleCoroutine(float from, float to, float seconds, EaseType ease) {
    // Steps of one physics step per frame, unclamped along the curve, exact at the end.
    float elapsed = 0.0f;
    for (;;) {
        elapsed += engine::Time::fixedDeltaTime;
        // A zero or negative duration gives 2, which leaves at once and jumps to the target. With
        // 0.25 seconds and a step of 0.02, twelve eased steps run and the thirteenth, k = 1.04,
        // leaves.
        const float k = seconds > 0.0f ? elapsed / seconds : 2.0f;
        if (k > 1.0f) break;
        const float s = from + (to - from) * Ease::Evaluate(ease, k);
        rt->GetNode().SetLocalScale(engine::Vec3(s, s, 1.0f));
        co_await engine::NextFrame();
    }
    rt->GetNode().SetLocalScale(engine::Vec3(to, to, 1.0f));
    co_await engine::NextFrame();
}

}  // namespace game
