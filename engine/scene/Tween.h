#pragma once
// Tweens: one awaitable for every "progress from 0 to 1 over some seconds".
//
//   engine::Routine FadeCoroutine(engine::CanvasGroup* group, float from, float to, float seconds) {
//       co_await engine::Tween(seconds, engine::TweenClock::Frame(), [&](float t) {
//           group->alpha = engine::Lerp(from, to, t);
//       });
//       // here group->alpha == to, one frame after the last step
//   }
//
// Contract:
// - apply(t) runs in the frame (or fixed step) the tween starts and once in
//   every later one, with t = elapsed / seconds, clamped to [0, 1]. The
//   elapsed time counts the clock's delta of the starting frame too, so the
//   first step is already one frame in. The last call gets exactly 1.
// - After the step that gave 1 the tween waits one more tick and returns:
//   the awaiting routine goes on in the next frame (step), never in the
//   same one as the end value, so that two tweens in a row do not both
//   step in one frame.
// - seconds <= 0 (or NaN): apply(1) once and return at once, same frame.
// - Time frozen (scaled clocks at time scale 0): t does not move and the
//   tween does not end; an unscaled clock keeps running.
// - A rate (optional, read every step, not owned) multiplies the clock's
//   delta, for game speeds that change while a tween runs.
// - Stopped with the routine that awaits it (it lives in that routine's
//   chain); main thread only.
// - Allocation-free in steady play: its frame comes from the routine pool.
//   apply is stored by value in that frame; a [&] lambda is safe when the
//   tween is awaited, not when it is handed to StartRoutine on its own.

#include <concepts>

#include "engine/core/Time.h"
#include "engine/scene/Routine.h"

namespace engine {

struct TweenClock {
    enum class Kind : unsigned char { Frame, FrameUnscaled, FixedStep };

    Kind kind = Kind::Frame;
    const float* rate = nullptr;  // optional multiplier of the delta, read every step

    // Frames of scaled game time (Time::deltaTime).
    static constexpr TweenClock Frame() { return {Kind::Frame, nullptr}; }
    // Frames of real time (Time::unscaledDeltaTime): runs while the game is frozen.
    static constexpr TweenClock Unscaled() { return {Kind::FrameUnscaled, nullptr}; }
    // Fixed steps of scaled time (Time::fixedDeltaTime per step).
    static constexpr TweenClock Fixed() { return {Kind::FixedStep, nullptr}; }

    constexpr TweenClock WithRate(const float* r) const { return {kind, r}; }

    float Delta() const {
        float d = kind == Kind::Frame           ? Time::deltaTime
                  : kind == Kind::FrameUnscaled ? Time::unscaledDeltaTime
                                                : Time::fixedDeltaTime;
        if (rate) d *= *rate;
        return d;
    }
};

namespace detail {
inline float TweenFraction(float elapsed, float seconds) { return elapsed >= seconds ? 1.0f : elapsed / seconds; }
}  // namespace detail

// from→to at fraction t, exactly `to` at t >= 1 (where a + (b - a) * 1 may round off).
template <class V>
V LerpExact(const V& from, const V& to, float t) {
    return t >= 1.0f ? to : from + (to - from) * t;
}

template <class Apply>
    requires std::invocable<Apply&, float>
Routine Tween(float seconds, TweenClock clock, Apply apply) {
    if (!(seconds > 0.0f)) {
        apply(1.0f);
        co_return;
    }
    float elapsed = 0.0f;
    for (;;) {
        elapsed += clock.Delta();
        const float t = detail::TweenFraction(elapsed, seconds);
        apply(t);
        if (clock.kind == TweenClock::Kind::FixedStep) co_await NextFixedStep();
        else co_await NextFrame();
        if (t >= 1.0f) co_return;
    }
}

}  // namespace engine
