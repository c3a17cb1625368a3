/*
 * Moves a factor between 0 and 1 and passes it to the subclass. Timed changes go through Play,
 * which applies the start value and then hands over to PlayCoroutine; the immediate setters stop
 * any play and jump. Each route to a state applies the factor before raising that state's event.
 */
#include "game/visuals/TweenBase.h"

#include "engine/scene/Tween.h"
#include "game/util/Ease.h"

namespace game {

void TweenBase::Apply(float f) {
    factor = f;
    UpdateTweenWithFactor(f);
}

void TweenBase::SetEndState(float startDelay, float seconds) { Play(0.0f, 1.0f, startDelay, seconds); }
void TweenBase::SetBeginState(float startDelay, float seconds) { Play(1.0f, 0.0f, startDelay, seconds); }

void TweenBase::SetEndStateImmediately() {
    // Stopped first so that a running play cannot overwrite the final factor on a later frame.
    Stop();
    Apply(1.0f);
    OnEndStateSet.Raise();
}

void TweenBase::SetBeginStateImmediately() {
    Stop();
    Apply(0.0f);
    OnBeginStateSet.Raise();
}

void TweenBase::Stop() {
    StopRoutine(playing);
    playing = {};
}

bool TweenBase::IsAnimationRunning() const { return IsRoutineRunning(playing); }

void TweenBase::Play(float from, float to, float startDelay, float seconds) {
    Stop();
    Apply(from);
    // On an inactive node a routine cannot run: land on the end at once, as
    // a play that had no time would.
    if (!GetNode().ActiveInHierarchy()) {
        Apply(to);
        (to == 1.0f ? OnEndStateSet : OnBeginStateSet).Raise();
        return;
    }
    playing = StartRoutine(PlayCoroutine(from, to, startDelay, seconds * durationScale));
}

engine::Routine TweenBase::PlayCoroutine(float from, float to, float startDelay, float seconds) {
    const engine::TweenClock clock = unscaledTime ? engine::TweenClock::Unscaled() : engine::TweenClock::Frame();
    // The delay is an empty tween on the same clock, so with unscaled time it also passes while
    // the game is frozen.
    if (startDelay > 0.0f) co_await engine::Tween(startDelay, clock, [](float) {});
    co_await engine::Tween(seconds, clock, [&](float t) {
        // The last step bypasses the curve, because IsInBeginState and IsInEndState compare the
        // factor exactly.
        Apply(t >= 1.0f ? to : engine::Lerp(from, to, Ease::Evaluate(ease, t)));
    });
    // Cleared before the event so that a listener already sees the play as finished, and a new
    // play it starts keeps its handle.
    playing = {};
    (to == 1.0f ? OnEndStateSet : OnBeginStateSet).Raise();
}

}  // namespace game
