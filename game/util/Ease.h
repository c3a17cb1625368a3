#pragma once
// Easing curves: the classic equations (start 0, end 1, duration 1) of the
// names in EaseType, as pure functions of the time fraction t.
//
// Contract: every curve gives exactly 0 at t = 0 and exactly 1 at t = 1.
// Curves are not clamped: a mover evaluates slightly past 1 on its last step,
// and the overshooting curves (back, elastic, spring) leave 0..1 on purpose.
// Outside 0..1 every curve stays finite (the circular and spring ones, which
// have no real value there, take their value at the nearest edge of their
// domain instead of NaN). An EaseType value outside the list is linear.

#include "game/util/EaseType.h"

namespace game {

class Ease {
public:
    static float Evaluate(EaseType type, float t);

    static float Linear(float t);
    static float InQuad(float t);
    static float OutQuad(float t);
    static float InOutQuad(float t);
    static float InCubic(float t);
    static float OutCubic(float t);
    static float InOutCubic(float t);
    static float InQuart(float t);
    static float OutQuart(float t);
    static float InOutQuart(float t);
    static float InQuint(float t);
    static float OutQuint(float t);
    static float InOutQuint(float t);
    static float InSine(float t);
    static float OutSine(float t);
    static float InOutSine(float t);
    static float InExpo(float t);
    static float OutExpo(float t);
    static float InOutExpo(float t);
    static float InCirc(float t);
    static float OutCirc(float t);
    static float InOutCirc(float t);
    static float Spring(float t);
    static float InBounce(float t);
    static float OutBounce(float t);
    static float InOutBounce(float t);
    static float InBack(float t);
    static float OutBack(float t);
    static float InOutBack(float t);
    static float InElastic(float t);
    static float OutElastic(float t);
    static float InOutElastic(float t);
};

}  // namespace game
