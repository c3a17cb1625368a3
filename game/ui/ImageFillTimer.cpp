/*
 * Runs an image's fill from full to empty, then raises Timeout. OnEnable starts the routine, which
 * waits on FillCountdown, the same routine ResurrectPopup uses.
 */
#include "game/ui/ImageFillTimer.h"

#include <algorithm>

#include "engine/scene/Links.h"
#include "engine/core/Time.h"
#include "engine/math/Math.h"
#include "engine/scene/Tween.h"
#include "engine/ui/Image.h"

namespace game {

// Holds a reference to the image, so the image must outlive the routine. At t = 0.25 the fill is
// 0.75.
engine::Routine FillCountdown(engine::Image& image, float length, float wait) {
    if (wait > 0.0f) co_await engine::Seconds(wait);
    // The tween ends one frame after the fill reaches 0.
    co_await engine::Tween(length, engine::TweenClock::Frame(),
                           [&image](float t) { image.fillAmount = engine::LerpExact(1.0f, 0.0f, t); });
}

void ImageFillTimer::DeclareLinks(engine::Links& links) const { links.Require("image", image); }

void ImageFillTimer::OnEnable() {
    sendEvent = true;
    // FillCountdown leaves the fill alone during its wait, so the full image has to be set here.
    image->fillAmount = 1.0f;
    StartRoutine(CountdownCoroutine());
}

void ImageFillTimer::OnDisable() { sendEvent = false; }

engine::Routine ImageFillTimer::CountdownCoroutine() {
    co_await FillCountdown(*image, time, delay);
    if (Timeout.HasListeners()) Timeout.Raise();
}

}  // namespace game
