/*
 * Evaluate maps an EaseType to one of the static curves. Each curve except Linear passes its
 * formula to Pinned, which answers t = 0 and t = 1 itself and runs the formula for other values.
 * Apart from InOutSine, the in-out curves work in doubled time and join two half-height pieces at
 * t = 0.5. Nothing here keeps state, so calls may come in any order.
 */
#include "game/util/Ease.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

constexpr float PI = 3.14159265358979323846f;
constexpr float BACK = 1.70158f;           // about 10% overshoot
// About 2.595. The in-out curve draws each half at half height, so it needs the larger constant to
// keep an overshoot of about 10%.
constexpr float BACK_IN_OUT = BACK * 1.525f;
constexpr float ELASTIC_PERIOD = 0.3f;
constexpr float ELASTIC_PERIOD_IN_OUT = 0.3f * 1.5f;

// The formulas are exact at the ends only in real arithmetic; pin the ends so
// that a segment always starts and lands exactly on its waypoints.
template <typename F>
float Pinned(float t, F curve) {
    // The comparisons are exact on purpose: 1.01 still reaches the formula. Without them
    // OutExpo(1) would give 1 - 2^-10, about 0.999, and InExpo(0) about 0.001.
    if (t == 0.0f) return 0.0f;
    if (t == 1.0f) return 1.0f;
    return curve(t);
}

// Square root that stays real outside the circle's domain.
float RealSqrt(float v) { return std::sqrt(std::max(0.0f, v)); }

// Four parabolas share the factor k = 2.75 * 2.75, so the first reaches 1 at t = 1 / 2.75. Each
// later one is centred on the value subtracted from t and its offset makes it meet 1 again: 0.75 +
// 0.5 * 0.5 = 1, then 0.9375 + 0.25 * 0.25 = 1. Changing one number breaks the joins.
float BounceOut(float t) {
    constexpr float k = 7.5625f;
    if (t < 1.0f / 2.75f) return k * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return k * t * t + 0.9375f;
    }
    // The last arc has no upper limit, so t slightly past 1 continues up it.
    t -= 2.625f / 2.75f;
    return k * t * t + 0.984375f;
}

}  // namespace

float Ease::Linear(float t) { return t; }

float Ease::InQuad(float t) { return Pinned(t, [](float x) { return x * x; }); }
// Equal to 1 - (1 - x)^2, so t = 0.5 gives 0.75.
float Ease::OutQuad(float t) { return Pinned(t, [](float x) { return -x * (x - 2.0f); }); }
float Ease::InOutQuad(float t) {
    return Pinned(t, [](float x) {
        // Doubled time sends t = 0.25 to the first half (0.125) and t = 0.75 to the second
        // (0.875). Both halves give 0.5 at the join.
        x *= 2.0f;
        if (x < 1.0f) return 0.5f * x * x;
        x -= 1.0f;
        return -0.5f * (x * (x - 2.0f) - 1.0f);
    });
}

float Ease::InCubic(float t) { return Pinned(t, [](float x) { return x * x * x; }); }
float Ease::OutCubic(float t) {
    return Pinned(t, [](float x) {
        // The shifted x runs from -1 to 0, so its cube climbs from -1 to 0 and adding 1 lifts it
        // to 0..1; t = 0.5 gives 0.875.
        x -= 1.0f;
        return x * x * x + 1.0f;
    });
}
float Ease::InOutCubic(float t) {
    return Pinned(t, [](float x) {
        x *= 2.0f;
        if (x < 1.0f) return 0.5f * x * x * x;
        // Subtracting 2, not 1, makes the second half run from -1 to 0: t = 0.75 becomes -0.5 and
        // gives 0.9375.
        x -= 2.0f;
        return 0.5f * (x * x * x + 2.0f);
    });
}

float Ease::InQuart(float t) { return Pinned(t, [](float x) { return x * x * x * x; }); }
float Ease::OutQuart(float t) {
    return Pinned(t, [](float x) {
        x -= 1.0f;
        // An even power loses the sign of x, hence the negation that the cubic does not need. Past
        // t = 1 this curve turns back down instead of rising.
        return -(x * x * x * x - 1.0f);
    });
}
float Ease::InOutQuart(float t) {
    return Pinned(t, [](float x) {
        x *= 2.0f;
        if (x < 1.0f) return 0.5f * x * x * x * x;
        x -= 2.0f;
        // Negated for the same reason as in OutQuart; t = 0.75 gives 0.96875.
        return -0.5f * (x * x * x * x - 2.0f);
    });
}

float Ease::InQuint(float t) { return Pinned(t, [](float x) { return x * x * x * x * x; }); }
float Ease::OutQuint(float t) {
    return Pinned(t, [](float x) {
        x -= 1.0f;
        // The odd power keeps its sign, so no negation is needed.
        return x * x * x * x * x + 1.0f;
    });
}
float Ease::InOutQuint(float t) {
    return Pinned(t, [](float x) {
        x *= 2.0f;
        if (x < 1.0f) return 0.5f * x * x * x * x * x;
        x -= 2.0f;
        return 0.5f * (x * x * x * x * x + 2.0f);
    });
}

float Ease::InSine(float t) { return Pinned(t, [](float x) { return 1.0f - std::cos(x * (PI / 2.0f)); }); }
float Ease::OutSine(float t) { return Pinned(t, [](float x) { return std::sin(x * (PI / 2.0f)); }); }
// Half a cosine wave covers the whole range, so no split into halves is needed.
float Ease::InOutSine(float t) { return Pinned(t, [](float x) { return -0.5f * (std::cos(PI * x) - 1.0f); }); }

float Ease::InExpo(float t) { return Pinned(t, [](float x) { return std::exp2(10.0f * (x - 1.0f)); }); }
float Ease::OutExpo(float t) { return Pinned(t, [](float x) { return 1.0f - std::exp2(-10.0f * x); }); }
float Ease::InOutExpo(float t) {
    return Pinned(t, [](float x) {
        x *= 2.0f;
        // Reaches 0.5 as x nears 1, where the second half starts with 0.5 * (2 - 1).
        if (x < 1.0f) return 0.5f * std::exp2(10.0f * (x - 1.0f));
        x -= 1.0f;
        return 0.5f * (2.0f - std::exp2(-10.0f * x));
    });
}

// Past t = 1 the root is held at 0, so the result stays at 1.
float Ease::InCirc(float t) { return Pinned(t, [](float x) { return 1.0f - RealSqrt(1.0f - x * x); }); }
float Ease::OutCirc(float t) {
    return Pinned(t, [](float x) {
        x -= 1.0f;
        return RealSqrt(1.0f - x * x);
    });
}
float Ease::InOutCirc(float t) {
    return Pinned(t, [](float x) {
        x *= 2.0f;
        if (x < 1.0f) return -0.5f * (RealSqrt(1.0f - x * x) - 1.0f);
        x -= 2.0f;
        return 0.5f * (RealSqrt(1.0f - x * x) + 1.0f);
    });
}

float Ease::Spring(float t) {
    return Pinned(t, [](float x) {
        const float x3 = x * x * x;
        // The sine speeds up with x cubed while the power fades it to 0 at the end. Clamping 1 - x
        // matters past t = 1, where a negative base with a fractional exponent would give NaN.
        const float wobble = std::sin(x * PI * (0.2f + 2.5f * x3)) * std::pow(std::max(0.0f, 1.0f - x), 2.2f);
        // The factor shrinks from 2.2 to 1, which carries the curve over the target early: t = 0.5
        // gives about 1.05.
        return (wobble + x) * (1.0f + 1.2f * (1.0f - x));
    });
}

// BounceOut with both time and value reversed, so the small bounces come first.
float Ease::InBounce(float t) { return Pinned(t, [](float x) { return 1.0f - BounceOut(1.0f - x); }); }
float Ease::OutBounce(float t) { return Pinned(t, [](float x) { return BounceOut(x); }); }
float Ease::InOutBounce(float t) {
    return Pinned(t, [](float x) {
        // The first half is a reversed bounce at half height: t = 0.25 uses BounceOut(0.5) =
        // 0.765625 and gives about 0.117.
        if (x < 0.5f) return 0.5f * (1.0f - BounceOut(1.0f - 2.0f * x));
        return 0.5f * BounceOut(2.0f * x - 1.0f) + 0.5f;
    });
}

// Negative while x is below BACK / (BACK + 1), about 0.63: t = 0.5 gives about -0.088.
float Ease::InBack(float t) { return Pinned(t, [](float x) { return x * x * ((BACK + 1.0f) * x - BACK); }); }
float Ease::OutBack(float t) {
    return Pinned(t, [](float x) {
        // Mirrors InBack, so it rises above 1 before settling: t = 0.5 gives about 1.088.
        x -= 1.0f;
        return x * x * ((BACK + 1.0f) * x + BACK) + 1.0f;
    });
}
float Ease::InOutBack(float t) {
    return Pinned(t, [](float x) {
        constexpr float s = BACK_IN_OUT;
        x *= 2.0f;
        if (x < 1.0f) return 0.5f * (x * x * ((s + 1.0f) * x - s));
        x -= 2.0f;
        return 0.5f * (x * x * ((s + 1.0f) * x + s) + 2.0f);
    });
}

float Ease::InElastic(float t) {
    return Pinned(t, [](float x) {
        constexpr float p = ELASTIC_PERIOD;
        // A quarter period of phase puts the sine at -1 when the shifted x is 0, so the formula
        // ends on 1.
        constexpr float s = p / 4.0f;
        x -= 1.0f;
        return -(std::exp2(10.0f * x) * std::sin((x - s) * (2.0f * PI) / p));
    });
}
float Ease::OutElastic(float t) {
    return Pinned(t, [](float x) {
        constexpr float p = ELASTIC_PERIOD;
        constexpr float s = p / 4.0f;
        // At t = 0 the sine is -1 and cancels the added 1. The first peak is near t = 0.15, at
        // about 1.35.
        return std::exp2(-10.0f * x) * std::sin((x - s) * (2.0f * PI) / p) + 1.0f;
    });
}
float Ease::InOutElastic(float t) {
    return Pinned(t, [](float x) {
        constexpr float p = ELASTIC_PERIOD_IN_OUT;
        constexpr float s = p / 4.0f;
        // Centres time on the join, so x runs from -1 to 1 and both halves give 0.5 at x = 0.
        x = x * 2.0f - 1.0f;
        if (x < 0.0f) return -0.5f * (std::exp2(10.0f * x) * std::sin((x - s) * (2.0f * PI) / p));
        return 0.5f * std::exp2(-10.0f * x) * std::sin((x - s) * (2.0f * PI) / p) + 1.0f;
    });
}

float Ease::Evaluate(EaseType type, float t) {
    // There is no default label, so a compiler that warns about unhandled enumerators can report a
    // missing curve.
    switch (type) {
        case EaseType::Linear: return Linear(t);
        case EaseType::EaseInQuad: return InQuad(t);
        case EaseType::EaseOutQuad: return OutQuad(t);
        case EaseType::EaseInOutQuad: return InOutQuad(t);
        case EaseType::EaseInCubic: return InCubic(t);
        case EaseType::EaseOutCubic: return OutCubic(t);
        case EaseType::EaseInOutCubic: return InOutCubic(t);
        case EaseType::EaseInQuart: return InQuart(t);
        case EaseType::EaseOutQuart: return OutQuart(t);
        case EaseType::EaseInOutQuart: return InOutQuart(t);
        case EaseType::EaseInQuint: return InQuint(t);
        case EaseType::EaseOutQuint: return OutQuint(t);
        case EaseType::EaseInOutQuint: return InOutQuint(t);
        case EaseType::EaseInSine: return InSine(t);
        case EaseType::EaseOutSine: return OutSine(t);
        case EaseType::EaseInOutSine: return InOutSine(t);
        case EaseType::EaseInExpo: return InExpo(t);
        case EaseType::EaseOutExpo: return OutExpo(t);
        case EaseType::EaseInOutExpo: return InOutExpo(t);
        case EaseType::EaseInCirc: return InCirc(t);
        case EaseType::EaseOutCirc: return OutCirc(t);
        case EaseType::EaseInOutCirc: return InOutCirc(t);
        case EaseType::Spring: return Spring(t);
        case EaseType::EaseInBounce: return InBounce(t);
        case EaseType::EaseOutBounce: return OutBounce(t);
        case EaseType::EaseInOutBounce: return InOutBounce(t);
        case EaseType::EaseInBack: return InBack(t);
        case EaseType::EaseOutBack: return OutBack(t);
        case EaseType::EaseInOutBack: return InOutBack(t);
        case EaseType::EaseInElastic: return InElastic(t);
        case EaseType::EaseOutElastic: return OutElastic(t);
        case EaseType::EaseInOutElastic: return InOutElastic(t);
    }
    return Linear(t);
}

}  // namespace game
