/*
 * Plays the feedback effects on request: a public method sets up the visuals and, where something
 * moves, starts a routine on this component that finishes the job alone. Bursts are repainted,
 * moved and replayed on one particle system per kind. Bonus labels and gem images are borrowed
 * from a pool, and their routine gives them back. Banners slide between two edge marks at a shared
 * speed factor, praise one after another by a counter, stage and hurry through handles that let a
 * new request cut the old one short. Required links are used without further tests, so they must
 * pass the check at wake-up.
 */
#include "game/visuals/GameFX.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/render/Render.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/util/Ease.h"
#include "game/util/ObjectContainer.h"
#include "game/visuals/ColorTheme.h"
#include "game/visuals/TweenComponents.h"
#include "game/visuals/WorldAnchor.h"

namespace game {

namespace {

// Reads the theme at the moment of the call, so a theme change shows from the next play on. Fixed
// yields white, which leaves the burst's tint as the colour itself.
engine::Color RoleColor(GameFX::ColorRole role) {
    const ColorPreset& p = ColorTheme::Current;
    switch (role) {
        case GameFX::ColorRole::Ball: return p.ball;
        case GameFX::ColorRole::Trail: return p.trail;
        case GameFX::ColorRole::NewFloor: return p.backNewFloor;
        case GameFX::ColorRole::ScoreBonus: return p.scoreBonus;
        case GameFX::ColorRole::SwipeLabel: return p.swipeLabel;
        case GameFX::ColorRole::Gameover: return p.backGameover;
        case GameFX::ColorRole::Fixed: break;
    }
    return engine::Color(1.0f);
}

// Banner texts wear the theme's swipe-label colour, opaque.
engine::Color LabelColor() {
    engine::Color c = ColorTheme::Current.swipeLabel;
    c.a = 1.0f;
    return c;
}

// "+" and the value, into the label's own storage (short: no allocation).
void SetPlus(engine::Text& text, int value) {
    // An int takes at most 11 characters with its sign and 15 are left after the plus, so the
    // conversion cannot run out of room. There is no terminator: the end pointer gives the length,
    // and 25 becomes the three characters "+25".
    char buf[16] = {'+'};
    const auto r = std::to_chars(buf + 1, buf + sizeof buf, value);
    text.text.assign(buf, r.ptr);
}

}  // namespace

void GameFX::OnCreate() {
    // The duplicate returns before it registers or checks its links, so the first instance stays
    // the one callers find.
    if (GameFX* registered = Instance(GetScene()); registered && registered != this) {
        engine::LogWarning("GameFX: a second instance on {} destroys itself", GetNode().Name());
        GetScene().Destroy(GetNode());
        return;
    }
    SingletonCore<GameFX>::Register(*this);
    WakeEffects();
}

void GameFX::WakeEffects() {
    // Lists exactly the links that methods dereference unchecked. gemImgPool, tutorial,
    // tutorialFade and rewardCollect are absent because they are optional and tested where they
    // are used. A new required link belongs in this list.
    if (!RequireWired("GameFX", {{"bonusPool", bonusPool},
                                 {"fatBonusPool", fatBonusPool},
                                 {"leftAnchor", leftAnchor},
                                 {"rightAnchor", rightAnchor},
                                 {"slideText", slideText},
                                 {"slideViewRt", slideViewRt},
                                 {"hurrySlideRt", hurrySlideRt},
                                 {"hurryGroup", hurryGroup},
                                 {"stageFirstView", stageFirstView},
                                 {"stageSecondView", stageSecondView},
                                 {"stageLabel", stageLabel},
                                 {"nextLevelParticles", nextLevelParticles},
                                 {"distance", distance},
                                 {"ballDead", ballDead},
                                 {"gameoverPopup", gameoverPopup},
                                 {"wind", wind},
                                 {"gemParticle", gemParticle}})) {
        return;
    }
    distance->Stop();
    ballDead->Stop();
}

void GameFX::OnDestroy() { SingletonCore<GameFX>::Unregister(*this); }

// ---- bursts -------------------------------------------------------------------

void GameFX::Restart(engine::ParticleSystem* effect, Burst look, engine::Vec3 position) {
    const BurstLook& l = looks[static_cast<std::size_t>(look)];
    engine::Color c = RoleColor(l.role);
    // The theme's own alpha is dropped, so a burst's opacity comes from its tint alone.
    c.a = 1.0f;
    effect->startColor = c * l.tint;
    // The move comes before Play so that the particles are born at the new place. Stopping in
    // between makes a burst that is still running start over.
    effect->GetNode().SetPosition(position);
    effect->Stop();
    effect->Play();
}

void GameFX::NextFloor(engine::Vec3 position) { Restart(nextLevelParticles, LANDING, position); }

void GameFX::Highscore(engine::Vec3 position) {
    HighscoreShown.Raise();
    Restart(distance, HIGHSCORE, position);
}

engine::ParticleSystem* GameFX::BallDead(engine::Vec3 position) {
    // The start colour is already set when the caller gets the effect, so a recolouring done on
    // the returned system is not overwritten until the next death.
    Restart(ballDead, DEATH, position);
    return ballDead;
}

void GameFX::ShowGameover() {
    // Passes the node's own position back in, so this burst plays wherever its node stands.
    Restart(gameoverPopup, GAMEOVER, gameoverPopup->GetNode().Position());
}

void GameFX::GemCollect(engine::Vec3 position) {
    Restart(gemParticle, GEM, position);
    // Without the pool the gem still has its burst, just no rising image.
    if (!gemImgPool) return;
    engine::Node& image = gemImgPool->GetEntity(gemImgPool->GetNode());
    if (auto* anchor = image.GetComponent<WorldAnchor>()) {
        anchor->position = position;
        // Placed before it is shown, or a reused image could appear for a moment where its last
        // flight ended.
        anchor->Place();
    }
    image.SetActive(true);
    StartRoutine(BonusCoroutine(&image, gemImgPool));
}

// ---- bonus labels -------------------------------------------------------------

void GameFX::ShowExtraBonus(int value, engine::Vec3 position) {
    // The big label differs from the small one only in its pool and its starting height.
    InternalBonus(fatBonusPool, value, position, extraBonusLift);
    ExtraBonusShown.Raise();
}

void GameFX::ShowBonus(int value, engine::Vec3 position) { InternalBonus(bonusPool, value, position, 0.0f); }

void GameFX::InternalBonus(ObjectContainer* pool, int value, engine::Vec3 position, float lift) {
    engine::Node& label = pool->GetEntity(pool->GetNode());
    if (auto* text = label.GetComponent<engine::Text>()) {
        SetPlus(*text, value);
        // The colour is set on each use, since a pooled label still wears the one from its last
        // showing and the theme may have changed since.
        engine::Color c = ColorTheme::Current.scoreBonus;
        c.a = 1.0f;
        text->color = c;
    }
    if (auto* anchor = label.GetComponent<WorldAnchor>()) {
        // With a lift of 1 and a ball at height 2 the label starts at 3, and a rise of 1.2 takes
        // it to 4.2.
        anchor->position = position + engine::Vec3(0.0f, lift, 0.0f);
        anchor->Place();
    }
    label.SetActive(true);
    StartRoutine(BonusCoroutine(&label, pool));
}

// Rise and vanish: up on screen (a move along z would not show under the
// orthographic camera), then a short fade; back to the pool.
engine::Routine GameFX::BonusCoroutine(engine::Node* bonus, ObjectContainer* pool) {
    auto* group = bonus->GetComponent<engine::CanvasGroup>();
    auto* anchor = bonus->GetComponent<WorldAnchor>();
    // The last use of this item faded it to 0, so it has to be made opaque again.
    if (group) group->alpha = 1.0f;
    if (anchor) {
        // A copy, because the move overwrites anchor->position while it still needs the starting
        // point.
        const engine::Vec3 from = anchor->position;
        co_await MoveCoroutine(anchor, from, from + engine::Vec3(0.0f, bonusPopHeight, 0.0f), bonusTime, bonusEase);
    }
    // By default the item is out for 0.7 seconds of rise plus 0.15 of fade, and further requests
    // in that time need other items from the pool.
    co_await FadeCoroutine(1.0f, 0.0f, bonusFadeTime, group, 0.0f);
    bonus->SetLocalPosition(engine::Vec3(0.0f));
    bonus->SetActive(false);
    // Comes last: once returned, the item may be handed to the next request, so this routine must
    // not touch it any more.
    pool->UnUseItem(*bonus);
}

// ---- building blocks ------------------------------------------------------------

engine::Routine GameFX::FadeCoroutine(float from, float to, float animDuration, engine::CanvasGroup* canvas,
                                      float delay) {
    if (delay > 0.0f) co_await engine::Seconds(delay);
    // Capturing by reference is fine here because the parameters live in the coroutine's frame,
    // which lasts until the awaited tween has ended.
    co_await engine::Tween(animDuration, engine::TweenClock::Frame(), [&](float t) {
        if (canvas) canvas->alpha = engine::LerpExact(from, to, t);
    });
}

engine::Routine GameFX::MoveCoroutine(WorldAnchor* target, engine::Vec3 from, engine::Vec3 to, float animDuration,
                                      EaseType ease) {
    co_await engine::Tween(animDuration, engine::TweenClock::Frame(), [&](float t) {
        // The clamp cuts off easing curves that swing past their ends, so the target never leaves
        // the stretch between the two points.
        target->position = engine::LerpExact(from, to, engine::Clamp01(Ease::Evaluate(ease, t)));
    });
}

// Screen slides run faster while praise piles up: the factor is read every frame.
engine::Routine GameFX::MoveRtCoroutine(engine::RectTransform* rt, engine::Vec2 from, engine::Vec2 to,
                                        float animDuration, EaseType ease) {
    // The rate is passed by address, so a slide already under way speeds up when speedCoef
    // changes. At 1.5 a slide of 0.22 seconds takes about 0.15. Stage and hurry banners move
    // through here as well and share the factor.
    co_await engine::Tween(animDuration, engine::TweenClock::Frame().WithRate(&speedCoef), [&](float t) {
        rt->anchoredPosition = engine::LerpExact(from, to, engine::Clamp01(Ease::Evaluate(ease, t)));
    });
}

// The position of an edge mark in the frame of the centre-anchored banners
// (all of them share one full-screen parent).
engine::Vec2 GameFX::AnchorPosition(const engine::RectTransform& rt) const {
    // Stays zero without a parent rectangle, and the result is then just the mark's own offset.
    engine::Vec2 parentSize(0.0f);
    if (engine::Node* parent = rt.GetNode().Parent()) {
        if (auto* p = parent->GetComponent<engine::RectTransform>()) parentSize = p->Size();
    }
    // In a frame of 1080 by 1920 the left mark at (0, 0.76) lands at (-540, 499.2) and the right
    // one at (540, 499.2), measured from the centre.
    return (rt.anchorMin - engine::Vec2(0.5f)) * parentSize + rt.anchoredPosition;
}

// ---- praise ---------------------------------------------------------------------

void GameFX::SwipeRandomText() {
    if (slideTexts.empty()) return;  // nothing to praise with (warned at load)
    // slideQueue counts the running praise as well as the waiting ones, so zero means nothing is
    // sliding and a new slide has to be started here.
    if (slideQueue == 0) {
        slideQueue = 1;
        speedCoef = 1.0f;
        EnqueueSlideView();
    } else {
        // Successive requests take the factor from 1 to 1.5, 2.25 and then 3, where the default
        // cap replaces 3.375. It returns to 1 only when praise starts again from an empty queue.
        speedCoef = std::min(speedCoef * slideSpeedUp, maxSpeedCoef);
        slideQueue += 1;
    }
}

void GameFX::EnqueueSlideView() {
    // The result indexes the list directly, so the list must not be empty; SwipeRandomText turns
    // such requests away. The text is drawn when its slide starts, not when it was requested.
    const int i = random.Range(0, static_cast<int>(slideTexts.size()));
    slideText->text.assign(slideTexts[static_cast<std::size_t>(i)]);
    slideText->color = LabelColor();
    StartRoutine(SlideCoroutine(slideViewRt));
}

engine::Routine GameFX::SlideCoroutine(engine::RectTransform* rt) {
    rt->GetNode().SetActive(true);
    const engine::Vec2 left = AnchorPosition(*leftAnchor);
    const engine::Vec2 right = AnchorPosition(*rightAnchor);
    const engine::Vec2 midPoint = (left + right) * 0.5f;
    // Half the banner's width takes it fully out of sight: centred at -540 - 500 = -1040, its
    // right edge just touches a screen edge at -540.
    const engine::Vec2 widthOffset(rt->Size().x * 0.5f, 0.0f);
    co_await MoveRtCoroutine(rt, left - widthOffset, midPoint, slideInTime, slideInEase);
    // This wait is not given the speed factor, so piled-up praise shortens the slides but not the
    // pause in the middle.
    if (idleTime > 0.0f) co_await engine::Seconds(idleTime);
    co_await MoveRtCoroutine(rt, midPoint, right + widthOffset, slideOutTime, slideOutEase);
    // The count drops only here, so this routine has to run to its end. If it were stopped
    // halfway, slideQueue would never reach zero and no later praise would start.
    slideQueue -= 1;
    if (slideQueue > 0) EnqueueSlideView();
    else rt->GetNode().SetActive(false);
}

// ---- stage banner ---------------------------------------------------------------

bool GameFX::StageBannerRunning() const {
    // All three are asked because stageRoutine ends as soon as it has launched the second part,
    // while both parts are still on screen.
    return IsRoutineRunning(stageRoutine) || IsRoutineRunning(stageParts[0]) || IsRoutineRunning(stageParts[1]);
}

void GameFX::SwipeStage(int stage) {
    // A banner still on screen would fight the new one over the same two parts.
    StopRoutine(stageRoutine);
    // The launcher is stopped before the parts, so it cannot start another one. Stopped parts
    // never reach the line that hides them, which is why the views are hidden below.
    for (auto& part : stageParts) StopRoutine(part);
    for (engine::RectTransform* view : {stageFirstView, stageSecondView}) view->GetNode().SetActive(false);
    // Only hides the praise: its routine runs on and keeps the queue count right, and the next
    // praise shows the node again.
    slideViewRt->GetNode().SetActive(false);
    char buf[16];
    const auto r = std::to_chars(buf, buf + sizeof buf, stage);
    stageLabel->text.assign(buf, r.ptr);
    for (engine::RectTransform* view : {stageFirstView, stageSecondView}) {
        if (auto* text = view->GetNode().GetComponent<engine::Text>()) text->color = LabelColor();
    }
    stageRoutine = StartRoutine(StageCoroutine());
}

engine::Routine GameFX::StageCoroutine() {
    // With the defaults the title sets off after 0.25 seconds and the number after 0.4.
    if (preStageSwipeDelay > 0.0f) co_await engine::Seconds(preStageSwipeDelay);
    stageParts[0] = StartRoutine(SlideStageCoroutine(stageFirstView, leftAnchor, rightAnchor, true, stageLift));
    if (stageValDelay > 0.0f) co_await engine::Seconds(stageValDelay);
    // The number follows the title in from the same side and both leave together,
    // so the two words never drift apart.
    stageParts[1] =
        StartRoutine(SlideStageCoroutine(stageSecondView, leftAnchor, rightAnchor, true, stageLift + stageSecondOffset));
}

engine::Routine GameFX::SlideStageCoroutine(engine::RectTransform* rt, engine::RectTransform* from,
                                            engine::RectTransform* to, bool swipeRight, engine::Vec2 yOffset) {
    rt->GetNode().SetActive(true);
    const engine::Vec2 fromPos = AnchorPosition(*from);
    const engine::Vec2 toPos = AnchorPosition(*to);
    const engine::Vec2 midPoint = (fromPos + toPos) * 0.5f;
    // The sign puts the half width on the outer side of each mark, so the same code serves a
    // banner travelling from right to left when the marks are swapped.
    const float s = swipeRight ? 1.0f : -1.0f;
    const engine::Vec2 widthOffset(s * rt->Size().x * 0.5f, 0.0f);
    // On a banner line at 499.2 the default lift of -400 brings the title to 99.2, and the further
    // -130 brings the number to -30.8.
    co_await MoveRtCoroutine(rt, fromPos - widthOffset + yOffset, midPoint + yOffset, slideInTime, slideInEase);
    // The number came in stageValDelay later, so it waits that much less: 0.4 + 0.22 + 0.85 and
    // 0.25 + 0.22 + 1 both give 1.47 seconds at normal speed. A delay longer than the idle time
    // gives a negative wait, which is skipped.
    const float idle = rt == stageFirstView ? stageIdle : stageIdle - stageValDelay;
    if (idle > 0.0f) co_await engine::Seconds(idle);
    co_await MoveRtCoroutine(rt, midPoint + yOffset, toPos + widthOffset + yOffset, slideOutTime, slideOutEase);
    rt->GetNode().SetActive(false);
}

// ---- hurry label ------------------------------------------------------------------

engine::CanvasGroup* GameFX::ShowHurry() {
    // A fade-out still waiting from the last warning must not hide the new label.
    StopRoutine(hurryHide);
    // A repeated warning starts its slide over from the left edge instead of running two routines
    // on one label.
    StopRoutine(hurrySlide);
    // One message at a time: the tutorial hint gives way to the warning.
    if (tutorial && tutorialFade && tutorial->GetNode().ActiveInHierarchy()) tutorialFade->SetBeginState(0.0f);
    hurrySlide = StartRoutine(HurrySlide(hurrySlideRt));
    return hurryGroup;
}

// Slides in and then rests in the middle with no exit of its own; the label stays until HideHurry
// fades it.
engine::Routine GameFX::HurrySlide(engine::RectTransform* rt) {
    rt->GetNode().SetActive(true);
    // An earlier HideHurry may have left the group at 0 or partway there.
    hurryGroup->alpha = 1.0f;
    if (auto* text = rt->GetNode().GetComponent<engine::Text>()) text->color = LabelColor();
    const engine::Vec2 left = AnchorPosition(*leftAnchor);
    const engine::Vec2 right = AnchorPosition(*rightAnchor);
    const engine::Vec2 midPoint = (left + right) * 0.5f;
    const engine::Vec2 widthOffset(rt->Size().x * 0.5f, 0.0f);
    co_await MoveRtCoroutine(rt, left - widthOffset + hurryOffset, midPoint + hurryOffset, slideInTime, slideInEase);
}

void GameFX::HideHurry() {
    StopRoutine(hurryHide);
    // The starting alpha is read now, before the delay, so a label that is already half faded goes
    // on from there. The node stays active at alpha 0, and the next ShowHurry makes it opaque
    // again.
    hurryHide = StartRoutine(FadeCoroutine(hurryGroup->alpha, 0.0f, hideHurryTime, hurryGroup, hideHurryDelay));
}

// ---- tutorial, wind, popups -----------------------------------------------------------

void GameFX::ShowObstTutorialText(engine::Vec3 position) {
    if (!tutorial) return;
    // The hint is centred across the world at x 0 and takes only height and depth from the
    // obstacle: one at height 5 puts it at 7.2 by default.
    tutorial->position = engine::Vec3(0.0f, position.y + tutorialOffset, position.z);
    tutorial->GetNode().SetActive(true);
    tutorial->Place();
    if (tutorialFade) tutorialFade->SetEndState(0.0f);
}

void GameFX::HideTutorialText() {
    if (!tutorial) return;
    tutorial->position = PARKING;
    // Jumps to the hidden state with no fade, since the node is switched off right after and the
    // next showing should fade in from there.
    if (tutorialFade) tutorialFade->SetBeginStateImmediately();
    tutorial->GetNode().SetActive(false);
}

// Does not use Restart, because wind that is already blowing must go on without a break and its
// place is the caller's to set. The colour is still refreshed on each call.
engine::Node* GameFX::Wind() {
    const BurstLook& l = looks[WIND];
    engine::Color c = RoleColor(l.role);
    c.a = 1.0f;
    wind->startColor = c * l.tint;
    if (!wind->IsPlaying()) wind->Play();
    return &wind->GetNode();
}

void GameFX::RecycleWind() {
    wind->Stop();
    // Stopping only ends the emission; clearing also removes the particles still in flight, so
    // none linger after the wind is parked.
    wind->Clear();
    wind->GetNode().SetPosition(PARKING);
}

void GameFX::ShowRewardCollect(int value, std::function<void()> callback) {
    if (rewardCollect) {
        // The popup takes over the callback and decides when to run it.
        rewardCollect(value, std::move(callback));
        return;
    }
    engine::LogInfo("GameFX: reward of {} collected (no reward popup wired)", value);
    // With no popup there is no button to wait for, so the callback runs at once and the flow that
    // depends on it can continue.
    if (callback) callback();
}

}  // namespace game
