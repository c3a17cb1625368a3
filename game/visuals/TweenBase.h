#pragma once
// The base of the small tween components: plays a progress factor from the
// begin state (0) to the end state (1) or back, over engine::Tween, and hands
// it to the subclass every frame through UpdateTweenWithFactor.
//
//   auto& fade = node.AddComponent<TweenGroupAlpha>();
//   fade.target = &group;
//   fade.OnEndStateSet.Subscribe([] { ... });
//   fade.SetEndState(0.2f, 0.3f);   // after 0.2 s, 0→1 over 0.3 s × durationScale
//
// Timing: the begin (or end) value is applied at once when a play is asked
// for, the delay runs, then the factor moves along `ease` with the frame
// clock (scaled, or unscaled with `unscaledTime`); the last frame gives
// exactly the end value and raises its event. A play asked for while one
// runs replaces it. Stopped with the node, like every routine. Main thread.

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "game/util/EaseType.h"

namespace game {

class TweenBase : public engine::Component {
public:
    float duration = 0.3f;       // seconds
    float delay = 0.0f;          // seconds before a play started with the component's own delay
    float durationScale = 1.0f;  // multiplies every play's duration
    EaseType ease = EaseType::Linear;
    bool unscaledTime = false;   // true: runs while game time is frozen (popups)

    engine::Event<> OnBeginStateSet;  // scene-wired; raised when the begin state is reached
    engine::Event<> OnEndStateSet;    // raised when the end state is reached

    // Begin → end after `delay` seconds, over `duration` × durationScale seconds.
    void SetEndState(float delay, float duration);
    // End → begin.
    void SetBeginState(float delay, float duration);
    // The same with the component's own duration.
    void SetEndState(float startDelay) { SetEndState(startDelay, duration); }
    void SetBeginState(float startDelay) { SetBeginState(startDelay, duration); }
    void SetEndStateImmediately();
    void SetBeginStateImmediately();
    // Stops a running play where it is.
    void Stop();

    bool IsAnimationRunning() const;
    bool IsInBeginState() const { return !IsAnimationRunning() && factor == 0.0f; }
    bool IsInEndState() const { return !IsAnimationRunning() && factor == 1.0f; }
    float Factor() const { return factor; }  // the last factor handed to the subclass

    // The subclass turns the factor (0 begin, 1 end; an overshooting ease
    // may leave 0..1) into its property.
    virtual void UpdateTweenWithFactor(float factor) = 0;

    void OnCreate() override {}

private:
    void Play(float from, float to, float startDelay, float seconds);
    engine::Routine PlayCoroutine(float from, float to, float startDelay, float seconds);
    void Apply(float f);

    float factor = 0.0f;
    engine::RoutineHandle playing;
};

}  // namespace game
