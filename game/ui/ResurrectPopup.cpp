/*
 * Runs the revive offer: a pulsing element, a radial countdown and a Timeout event that ends it.
 * OnEnable starts the pulse loop and the countdown side by side, and OnDisable stops the pulse and
 * clears sendEvent, which the countdown checks before it raises Timeout. Close raises the same
 * event early, so listeners handle a refusal and an expiry alike.
 */
#include "game/ui/ResurrectPopup.h"

#include "engine/scene/Links.h"
#include "engine/core/Time.h"
#include "engine/input/Pointer.h"
#include "engine/math/Math.h"
#include "engine/scene/Node.h"
#include "engine/scene/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/FMPopup.h"
#include "game/ui/FadeView.h"
#include "game/ui/ImageFillTimer.h"
#include "game/ui/PausePopup.h"
#include "game/ui/RewardedButton.h"
#include "game/util/Ease.h"

namespace game {

void ResurrectPopup::DeclareLinks(engine::Links& links) const {
    // The required links are the ones this class dereferences without a null check;
    // denyRewardButton is tested before use.
    links.Require("background", background)
        .Require("popup", popup)
        .Require("highScoreLabel", highScoreLabel)
        .Require("scoreLabel", scoreLabel)
        .Require("rewardedButton", rewardedButton)
        .Require("image", image)
        .Require("pulseRt", pulseRt);
    links.Optional("denyRewardButton", denyRewardButton);
}

void ResurrectPopup::Start() {
    // Very tall screens: the deny button clears the bottom bar.
    if (denyRewardButton && engine::Screen::width > 0 &&
        static_cast<float>(engine::Screen::height) / static_cast<float>(engine::Screen::width) > 1.9f) {
        denyRewardButton->anchoredPosition.y += 90.0f;
    }
}

void ResurrectPopup::SetScores(int s, int best) {
    score = s;
    highScore = best;
    scoreLabel->SetNumber(s);
    highScoreLabel->SetNumber(best);
}

void ResurrectPopup::Close() {
    if (Timeout.HasListeners()) Timeout.Raise();
}

void ResurrectPopup::OnEnable() {
    sendEvent = true;
    rewardedButton->GetNode().SetActive(true);
    // Ends any earlier loop first, so that two pulses never write the same scale.
    StopRoutine(pulse);
    pulse = StartRoutine(PulseCoroutine());
    TintPopupBackground(*background);
    for (FMPopup* view : animatedObjects) {
        if (view) view->Open();
    }
    // The countdown begins only after the popup's own opening delay and duration, plus this
    // component's delay. With 0.1, 0.3 and 0.5 it would start after 0.9 s.
    const float wait = popup->delay + popup->duration + delay;
    StartRoutine(CountdownCoroutine(time, wait));
}

void ResurrectPopup::OnDisable() {
    sendEvent = false;
    StopRoutine(pulse);
}

engine::Routine ResurrectPopup::CountdownCoroutine(float length, float wait) {
    // Set before the wait, during which FillCountdown does not touch the fill.
    image->fillAmount = 1.0f;
    co_await FillCountdown(*image, length, wait);
    if (sendEvent && Timeout.HasListeners()) Timeout.Raise();
}

engine::Routine ResurrectPopup::ScaleCoroutine(float from, float to, float duration, EaseType ease) {
    // Frame time: the same speed at any frame rate.
    engine::Node* node = &pulseRt->GetNode();
    co_await engine::Tween(duration, engine::TweenClock::Frame(), [node, from, to, ease](float t) {
        // The end value is written directly at t = 1, so the scale lands exactly on it whatever
        // the ease returns there.
        const float s = t >= 1.0f ? to : engine::Lerp(from, to, Ease::Evaluate(ease, t));
        node->SetLocalScale(engine::Vec3(s, s, 1.0f));
    });
}

engine::Routine ResurrectPopup::PulseCoroutine() {
    // Has no exit of its own; it runs until StopRoutine is called on the stored handle. Each round
    // goes up to maxScale, back to 1, then rests.
    while (true) {
        co_await ScaleCoroutine(1.0f, maxScale, pulseUpTime, easeUp);
        co_await ScaleCoroutine(maxScale, 1.0f, pulseDownTime, easeDown);
        co_await engine::Seconds(pulseInterval);
        co_await engine::NextFrame();  // never spin in one frame, whatever the settings
    }
}

}  // namespace game
