/*
 * Pins the numbers that Ease::Evaluate returns: the exact ends, known points inside the range, the
 * symmetry between in and out curves, and the behaviour for inputs or curve ids out of range. Two
 * tests reach the curves by casting each integer below EASE_TYPE_COUNT, so a new curve joins them
 * once the count grows. The table of known values and the list of pairs are written by hand and
 * need a row of their own for it.
 */
#include "game/util/Ease.h"

#include <cmath>

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
    for (int i = 0; i < EASE_TYPE_COUNT; ++i) {
        const auto type = static_cast<EaseType>(i);
        // Compared exactly and not within a tolerance. A plain exponential such as 2^(10(t - 1))
        // gives 1/1024 at t = 0, so a formula like that needs its ends handled apart to pass.
        EXPECT_EQ(Ease::Evaluate(type, 0.0f), 0.0f) << "curve " << i;
        EXPECT_EQ(Ease::Evaluate(type, 1.0f), 1.0f) << "curve " << i;
    }
}

TEST(EaseTest, KnownValuesInsideTheRange) {
    struct Case {
        EaseType type;
        float t;
        float expected;
    };
    // Expected values come from the closed formulas. EaseInOutQuad at 0.75 is 1 - (2 * 0.25)^2 / 2
    // = 0.875, EaseInCirc at 0.6 is 1 - sqrt(1 - 0.36) = 0.2, and EaseOutBounce at 0.5 is 7.5625 *
    // (0.5 - 1.5 / 2.75)^2 + 0.75 = 0.765625. The back curves leave the range on purpose, so a
    // negative value or one above 1 is right there.
    const Case cases[] = {
        {EaseType::Linear, 0.3f, 0.3f},
        {EaseType::EaseInQuad, 0.5f, 0.25f},
        {EaseType::EaseOutQuad, 0.5f, 0.75f},
        {EaseType::EaseInOutQuad, 0.25f, 0.125f},
        {EaseType::EaseInOutQuad, 0.75f, 0.875f},
        {EaseType::EaseInCubic, 0.5f, 0.125f},
        {EaseType::EaseOutCubic, 0.5f, 0.875f},
        {EaseType::EaseInOutCubic, 0.25f, 0.0625f},
        {EaseType::EaseInQuart, 0.5f, 0.0625f},
        {EaseType::EaseOutQuart, 0.5f, 0.9375f},
        {EaseType::EaseInOutQuart, 0.75f, 0.96875f},
        {EaseType::EaseInQuint, 0.5f, 0.03125f},
        {EaseType::EaseOutQuint, 0.5f, 0.96875f},
        {EaseType::EaseInOutQuint, 0.25f, 0.015625f},
        {EaseType::EaseInSine, 0.5f, 1.0f - std::sqrt(0.5f)},
        {EaseType::EaseOutSine, 0.5f, std::sqrt(0.5f)},
        {EaseType::EaseInOutSine, 0.5f, 0.5f},
        {EaseType::EaseInOutSine, 0.25f, 0.5f - 0.5f * std::sqrt(0.5f)},
        {EaseType::EaseInExpo, 0.5f, 0.03125f},
        {EaseType::EaseOutExpo, 0.5f, 0.96875f},
        {EaseType::EaseInOutExpo, 0.25f, 0.015625f},
        {EaseType::EaseInOutExpo, 0.5f, 0.5f},
        {EaseType::EaseInCirc, 0.6f, 0.2f},
        {EaseType::EaseOutCirc, 0.4f, 0.8f},
        {EaseType::EaseInOutCirc, 0.3f, 0.1f},
        {EaseType::EaseInOutCirc, 0.7f, 0.9f},
        {EaseType::EaseOutBounce, 0.5f, 0.765625f},
        {EaseType::EaseOutBounce, 0.2f, 7.5625f * 0.04f},
        {EaseType::EaseOutBounce, 0.95f, 7.5625f * (0.95f - 2.625f / 2.75f) * (0.95f - 2.625f / 2.75f) + 0.984375f},
        {EaseType::EaseInBounce, 0.5f, 0.234375f},
        {EaseType::EaseInOutBounce, 0.25f, 0.1171875f},
        {EaseType::EaseInOutBounce, 0.75f, 0.8828125f},
        {EaseType::EaseInBack, 0.5f, -0.0876975f},
        {EaseType::EaseOutBack, 0.5f, 1.0876975f},
        {EaseType::EaseInOutBack, 0.5f, 0.5f},
        {EaseType::EaseInOutBack, 0.25f, -0.0996818f},
        // Period 0.3: the sine term is +-sin(pi/6) at t = 0.5.
        {EaseType::EaseOutElastic, 0.5f, 1.015625f},
        {EaseType::EaseInElastic, 0.5f, -0.015625f},
        {EaseType::EaseInOutElastic, 0.5f, 0.5f},
        {EaseType::EaseInOutElastic, 0.25f, 0.0119694f},
        // The spring's wobble runs on t^3: it overshoots to about 1.051 at the midpoint.
        {EaseType::Spring, 0.25f, 0.6633367f},
        {EaseType::Spring, 0.5f, 1.0510158f},
        {EaseType::Spring, 0.75f, 0.9863451f},
        {EaseType::Spring, 0.9f, 1.0042181f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Ease::Evaluate(c.type, c.t), c.expected, 1e-5f)
            << "curve " << static_cast<int>(c.type) << " at " << c.t;
    }
}

TEST(EaseTest, InAndOutCurvesMirrorEachOther) {
    // out(t) = 1 - in(1 - t) for every family with both halves.
    const std::pair<EaseType, EaseType> pairs[] = {
        {EaseType::EaseInQuad, EaseType::EaseOutQuad},     {EaseType::EaseInCubic, EaseType::EaseOutCubic},
        {EaseType::EaseInQuart, EaseType::EaseOutQuart},   {EaseType::EaseInQuint, EaseType::EaseOutQuint},
        {EaseType::EaseInSine, EaseType::EaseOutSine},     {EaseType::EaseInExpo, EaseType::EaseOutExpo},
        {EaseType::EaseInCirc, EaseType::EaseOutCirc},     {EaseType::EaseInBounce, EaseType::EaseOutBounce},
        {EaseType::EaseInBack, EaseType::EaseOutBack},     {EaseType::EaseInElastic, EaseType::EaseOutElastic},
    };
    for (const auto& [in, out] : pairs) {
        // Samples ten points from 0.05 to about 0.95, which keeps clear of the ends that the first
        // test checks exactly.
        for (float t = 0.05f; t < 1.0f; t += 0.1f) {
            // For the quadratic pair at t = 0.25, the out curve gives 0.4375 and 1 - 0.75^2 gives
            // the same. Both sides carry rounding, so the tolerance is 2e-5.
            EXPECT_NEAR(Ease::Evaluate(out, t), 1.0f - Ease::Evaluate(in, 1.0f - t), 2e-5f)
                << static_cast<int>(in) << " at " << t;
        }
    }
}

TEST(EaseTest, CurvesStayFiniteOutsideTheRange) {
    // A mover's last step evaluates slightly past 1; no curve may give NaN there.
    for (int i = 0; i < EASE_TYPE_COUNT; ++i) {
        for (float t : {-0.5f, -0.01f, 1.01f, 1.2f, 2.5f}) {
            EXPECT_TRUE(std::isfinite(Ease::Evaluate(static_cast<EaseType>(i), t))) << "curve " << i << " at " << t;
        }
    }
    EXPECT_NEAR(Ease::Evaluate(EaseType::EaseInQuad, 1.1f), 1.21f, 1e-5f) << "not clamped";
    // At 1.05 the value under the circle's root, 1 - t^2, is -0.1025. The expected 1 is what
    // results when the root counts as zero instead of NaN.
    EXPECT_NEAR(Ease::Evaluate(EaseType::EaseInCirc, 1.05f), 1.0f, 1e-5f);
    // The expected value, about 0.987, has no wobble term: past 1 only the t * (1 + 1.2 * (1 - t))
    // part of the spring remains.
    EXPECT_NEAR(Ease::Evaluate(EaseType::Spring, 1.05f), 1.05f * (1.0f - 1.2f * 0.05f), 1e-5f);
}

TEST(EaseTest, UnknownTypeIsLinear) {
    // The ids lie just below the first curve, just past the last one and far beyond it; each must
    // hand t back unchanged.
    for (int value : {-1, 32, 77}) EXPECT_FLOAT_EQ(Ease::Evaluate(static_cast<EaseType>(value), 0.37f), 0.37f);
}

}  // namespace
}  // namespace game
