/*
 * Plays a gem grant from flash to close as a chain of coroutines. Opening starts one routine that
 * pulses the flash, fades the body in and then launches the gem pulses and the label pulse as
 * routines of their own. The label routine decides when the show ends: after its last shrink it
 * runs the completion callback and closes the popup, which starts the fade-out. The handles are
 * kept so that a restart can stop the earlier run before it writes the same alpha or scale.
 * SetReward has to come before the opening, because the label text is built from the stored
 * amount.
 */
#include "game/ui/RewardCollectPopup.h"

#include <string>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/Node.h"
#include "engine/scene/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/AudioManager.h"
#include "game/util/Ease.h"
#include "game/visuals/ColorTheme.h"

namespace game {

namespace {
void SetScale(engine::RectTransform* rt, float k) {
    if (rt) rt->GetNode().SetLocalScale(engine::Vec3(k, k, 1.0f));
}
}  // namespace

void RewardCollectPopup::SetReward(int reward, std::function<void()> callback) {
    rewardGems = reward;
    completeCallback = std::move(callback);
}

// The gem pulses are left out: with these constants a gem ends at most 0.15 + 0.2 + 0.2 + 0.2 =
// 0.75 s after the body is in, while the label runs 0.5 + 0.3 + 1.3 + 0.3 = 2.4 s.
bool RewardCollectPopup::IsBusy() const { return IsRoutineRunning(open) || IsRoutineRunning(close) || IsRoutineRunning(label); }

void RewardCollectPopup::StartOpenAnimation() {
    FMPopup::StartOpenAnimation();
    // Both routines write the body's alpha, so neither may still be running when a new one starts.
    StopRoutine(close);
    StopRoutine(open);
    open = StartRoutine(OpenCoroutine());
    if (image) {
        const engine::Color top = ColorTheme::Current.backTop;
        image->color = engine::Color(top.r, top.g, top.b, ColorTheme::POPUP_BG_ALPHA);
    }
}

void RewardCollectPopup::StartClosingAnimation() {
    FMPopup::StartClosingAnimation();
    StopRoutine(open);
    StopRoutine(close);
    close = StartRoutine(CloseCoroutine());
}

engine::Routine RewardCollectPopup::OpenCoroutine() {
    if (canvasGroup) {
        // CloseCoroutine deactivates this node under the same flag, so a reopened popup has to
        // switch it back on before fading.
        if (controlCanvas) canvasGroup->GetNode().SetActive(true);
        canvasGroup->interactable = false;
        canvasGroup->alpha = 0.0f;
    }
    // Gems and label start invisible: they grow from nothing.
    for (engine::RectTransform* rt : gemsRts) SetScale(rt, 0.0f);
    SetScale(bonusRt, 0.0f);
    if (flashGroup) {
        flashGroup->GetNode().SetActive(true);
        co_await FadeCoroutine(flashGroup, 0.0f, 1.0f, flashPulseUp);
        co_await FadeCoroutine(flashGroup, 1.0f, 0.0f, flashPulseDown);
        flashGroup->GetNode().SetActive(false);
    }
    if (canvasGroup) co_await FadeCoroutine(canvasGroup, 0.0f, 1.0f, duration);
    if (canvasGroup) canvasGroup->interactable = true;
    ShowAnim();
}

engine::Routine RewardCollectPopup::CloseCoroutine() {
    if (!canvasGroup) co_return;
    // The fade-out starts from full alpha even when the opening was cut short halfway.
    canvasGroup->alpha = 1.0f;
    canvasGroup->interactable = false;
    co_await FadeCoroutine(canvasGroup, 1.0f, 0.0f, duration);
    if (controlCanvas) canvasGroup->GetNode().SetActive(false);
}

engine::Routine RewardCollectPopup::FadeCoroutine(engine::CanvasGroup* group, float from, float to, float seconds) {
    co_await engine::Tween(seconds, engine::TweenClock::Frame(),
                           [group, from, to](float t) { group->alpha = engine::LerpExact(from, to, t); });
    group->alpha = to;
}

void RewardCollectPopup::ShowAnim() {
    engine::Vec2 size(0.0f);
    if (auto* rt = GetComponent<engine::RectTransform>()) size = rt->Size();
    if (bonusLabel) bonusLabel->SetText("+ " + std::to_string(rewardGems));
    if (AudioManager* audio = AudioManager::Instance(GetScene())) audio->RewardGemsAppear();
    engine::Random& random = engine::Random::Shared();
    // Pulses left from an earlier showing would fight the new ones over the same images.
    for (engine::RoutineHandle& h : gems) StopRoutine(h);
    gems.clear();
    for (engine::RectTransform* rt : gemsRts) {
        if (!rt) continue;
        // The offset spans the popup's own rectangle around the anchor: a width of 600 gives x
        // from -300 to 300. Without a RectTransform the size is zero and the gems share one spot.
        rt->anchoredPosition = engine::Vec2(random.Range(-size.x * 0.5f, size.x * 0.5f),
                                            random.Range(-size.y * 0.5f, size.y * 0.5f));
        const float peak = random.Range(GEM_MIN_SCALE, GEM_MAX_SCALE);
        const float delay = random.Range(0.0f, GEM_MAX_DELAY);
        gems.push_back(StartRoutine(GemPulseCoroutine(rt, peak, delay)));
    }
    StopRoutine(label);
    label = StartRoutine(LabelPulseCoroutine());
}

engine::Routine RewardCollectPopup::GemPulseCoroutine(engine::RectTransform* rt, float peak, float delay) {
    co_await ScaleCoroutine(rt, 0.0f, peak, GEM_GROW, delay, curveUp);
    // The hold is passed as the second leg's delay, so the gem rests at its peak before shrinking.
    co_await ScaleCoroutine(rt, peak, 0.0f, GEM_SHRINK, GEM_HOLD, curveDown);
}

engine::Routine RewardCollectPopup::LabelPulseCoroutine() {
    co_await engine::Seconds(LABEL_DELAY);
    if (AudioManager* audio = AudioManager::Instance(GetScene())) audio->RewardTextAppear();
    co_await ScaleCoroutine(bonusRt, 0.0f, 1.0f, LABEL_GROW, 0.0f, curveText);
    // An ease-in-back curve first goes below zero, so the label swells slightly past 1 before it
    // shrinks.
    co_await ScaleCoroutine(bonusRt, 1.0f, 0.0f, LABEL_SHRINK, LABEL_HOLD, curveDownText);
    // The callback may open another popup: take it before closing this one.
    std::function<void()> callback = std::move(completeCallback);
    // A moved-from std::function has no guaranteed state, hence the explicit reset. Doing it
    // before the call also keeps a new callback that the running one may set through SetReward.
    completeCallback = nullptr;
    if (callback) callback();
    Close();
}

engine::Routine RewardCollectPopup::ScaleCoroutine(engine::RectTransform* rt, float from, float to, float seconds,
                                                   float delay, EaseType curve) {
    if (delay > 0.0f) co_await engine::Seconds(delay);
    // Unclamped along the curve (overshooting curves swell past the end), exact at the end.
    co_await engine::Tween(seconds, engine::TweenClock::Frame(), [rt, from, to, curve](float t) {
        SetScale(rt, t >= 1.0f ? to : from + (to - from) * Ease::Evaluate(curve, t));
    });
}

}  // namespace game
