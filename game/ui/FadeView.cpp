#include "game/ui/FadeView.h"

#include <algorithm>

#include "engine/scene/Links.h"
#include "engine/core/Time.h"
#include "engine/math/Math.h"
#include "engine/scene/Node.h"
#include "engine/scene/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "game/util/Ease.h"

namespace game {

void FadeView::DeclareLinks(engine::Links& links) const { links.Require("canvasGroup", canvasGroup); }

bool FadeView::IsShown() const { return opened && !IsRoutineRunning(fade) && canvasGroup->alpha >= 0.999f; }

void FadeView::StartOpenAnimation() {
    engine::Node& body = canvasGroup->GetNode();
    // A body that is switched off is closed: fade from nothing. Otherwise
    // from what is on screen (a close cut short, or a view without
    // controlCanvas, which rests at alpha 0).
    const float from = body.ActiveSelf() ? engine::Clamp01(canvasGroup->alpha) : 0.0f;
    StopRoutine(fade);
    opened = true;
    if (controlCanvas) body.SetActive(true);
    if (controlsInteractivity) {
        canvasGroup->interactable = false;
        canvasGroup->blocksRaycasts = true;
    }
    canvasGroup->alpha = from;
    fade = StartRoutine(OpenCoroutine(from, from <= 0.0f));
}

void FadeView::StartClosingAnimation() {
    // A fade-in cut short closes from where it got to.
    const float from = canvasGroup->GetNode().ActiveSelf() ? engine::Clamp01(canvasGroup->alpha) : 0.0f;
    StopRoutine(fade);
    opened = false;
    if (controlsInteractivity) {
        canvasGroup->interactable = false;
        // A closed body left switched on (no controlCanvas) must not swallow touches.
        canvasGroup->blocksRaycasts = false;
    }
    canvasGroup->alpha = from;
    fade = StartRoutine(CloseCoroutine(from));
    // Closing on a view whose node is off (no routine can run): end at once.
    if (!IsRoutineRunning(fade)) {
        canvasGroup->alpha = 0.0f;
        if (controlCanvas) canvasGroup->GetNode().SetActive(false);
    }
}

engine::Routine FadeView::FadeCoroutine(float from, float to, float seconds) {
    engine::CanvasGroup* group = canvasGroup;
    const EaseType curve = fadeCurve;
    co_await engine::Tween(seconds, engine::TweenClock::Frame(), [group, curve, from, to](float t) {
        group->alpha = engine::LerpExact(from, to, engine::Clamp01(Ease::Evaluate(curve, t)));
    });
    group->alpha = to;
}

engine::Routine FadeView::OpenCoroutine(float from, bool waitDelay) {
    if (waitDelay && delay > 0.0f) co_await engine::Seconds(delay);
    co_await FadeCoroutine(from, 1.0f, duration * (1.0f - from));
    if (controlsInteractivity) canvasGroup->interactable = true;
}

engine::Routine FadeView::CloseCoroutine(float from) {
    co_await FadeCoroutine(from, 0.0f, duration * from);
    if (controlCanvas) canvasGroup->GetNode().SetActive(false);
}

void AutoCloseFadeView::StartOpenAnimation() {
    IsOpened = true;
    FadeView::StartOpenAnimation();
}

void AutoCloseFadeView::StartClosingAnimation() {
    IsOpened = false;
    FadeView::StartClosingAnimation();
}

void AutoCloseFadeView::Update() {
    // Only a view opened as auto-closing counts down; otherwise it stays open.
    if (!IsOpened || !IsAutoclosingPopup) return;
    currentShowTime -= engine::Time::deltaTime;
    if (currentShowTime <= 0.0f) Close();
}

}  // namespace game
