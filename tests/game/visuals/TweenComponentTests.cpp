/*
 * Checks the tween components in two ways: by stepping frames, to see how the shared base turns
 * delay, duration and time scale into a factor and its events, and by handing a factor straight to
 * a component, to see what it writes. A bare probe stands in for a real component in the timing
 * tests. The last tests cover the picture index, the sampling of smooth curves and a steady
 * rotation. The time scale and the curve's point cap are global, so the tests that change them put
 * them back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/render/Render.h"
#include "engine/scene/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/visuals/Curver.h"
#include "game/visuals/TweenComponents.h"
#include "tests/engine/Probe.h"

using engine::Vec2;
using engine::Vec3;
using enginetest::SceneDriver;

namespace {

constexpr float DT = 0.1f;  // frames of 0.1 s keep the fractions round

// Records the factors the base hands it.
class FactorProbe : public game::TweenBase {
public:
    std::vector<float> factors;
    void UpdateTweenWithFactor(float f) override { factors.push_back(f); }
};

struct TweenComponentFixture : ::testing::Test {
    SceneDriver d;
    engine::Node& node = d.scene.CreateNode("tweened");
    // One frame runs first, so the tests start from a scene that has already stepped.
    void SetUp() override { d.Frames(1, DT); }
    // The time scale is global; left at 0 it would freeze the tests that follow.
    void TearDown() override { engine::Time::timeScale = 1.0f; }
};

TEST_F(TweenComponentFixture, TheBasePlaysItsFactorOnTime) {
    struct Case {
        const char* name;
        float delay, duration, durationScale, timeScale;
        bool backwards;
        std::vector<float> afterFrames;  // factor after each frame, the first entry at the call
        // The event comes one frame after the last step: with 0.4 s the factor reaches 1 at entry
        // 3 and the event is raised in frame 4. A zero duration raises it inside the call, as
        // frame 0.
        int endEventFrame;               // frames after the call when the end (or begin) event is raised; -1 never
    };
    // The first step is taken inside the call, so a play of 0.4 s starts the list at 0.1 / 0.4 =
    // 0.25. A delay of 0.2 s holds the first two entries at 0. A play backwards starts from 1, so
    // 0.2 s gives 0.5 and then 0.
    const std::vector<Case> cases = {
        {"begin, middle, end", 0.0f, 0.4f, 1.0f, 1.0f, false, {0.25f, 0.5f, 0.75f, 1.0f, 1.0f}, 4},
        {"after a delay", 0.2f, 0.2f, 1.0f, 1.0f, false, {0.0f, 0.0f, 0.5f, 1.0f, 1.0f}, 4},
        {"durationScale stretches the play", 0.0f, 0.2f, 2.0f, 1.0f, false, {0.25f, 0.5f, 0.75f, 1.0f, 1.0f}, 4},
        {"zero duration lands at once", 0.0f, 0.0f, 1.0f, 1.0f, false, {1.0f, 1.0f}, 0},
        {"frozen time holds the begin", 0.0f, 0.4f, 1.0f, 0.0f, false, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, -1},
        {"back to the begin state", 0.0f, 0.2f, 1.0f, 1.0f, true, {0.5f, 0.0f, 0.0f}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FactorProbe& t = d.scene.CreateNode(c.name).AddComponent<FactorProbe>();
        d.Frames(1, DT);
        t.durationScale = c.durationScale;
        engine::Time::timeScale = c.timeScale;
        // The step inside the call uses the delta of the latest frame. Without this frame, the
        // frozen case would take its first step with a normal delta.
        d.Frames(1, DT);  // the delta the first step sees
        int events = 0, eventFrame = -1, frame = 0;
        (c.backwards ? t.OnBeginStateSet : t.OnEndStateSet).Subscribe([&] {
            ++events;
            eventFrame = frame;
        });
        // The listener is already in place, because a zero duration raises the event before this
        // call returns.
        if (c.backwards) t.SetBeginState(c.delay, c.duration);
        else t.SetEndState(c.delay, c.duration);
        for (std::size_t i = 0; i < c.afterFrames.size(); ++i) {
            if (i > 0) {
                // Raised before the frame is stepped, so that a handler called during the frame
                // records that frame's number.
                ++frame;
                d.Frames(1, DT);
            }
            EXPECT_NEAR(t.Factor(), c.afterFrames[i], 1e-5f) << "frame " << i;
        }
        EXPECT_EQ(eventFrame, c.endEventFrame);
        EXPECT_EQ(events, c.endEventFrame < 0 ? 0 : 1);
        // The frozen play never ends, so it is left out of this check.
        if (c.endEventFrame >= 0) {
            EXPECT_FALSE(t.IsAnimationRunning());
        }
        engine::Time::timeScale = 1.0f;
    }
}

TEST_F(TweenComponentFixture, ANewPlayReplacesTheRunningOneAndImmediateStatesRaiseTheirEvent) {
    FactorProbe& t = node.AddComponent<FactorProbe>();
    d.Frames(1, DT);
    int ends = 0, begins = 0;
    t.OnEndStateSet.Subscribe([&] { ++ends; });
    t.OnBeginStateSet.Subscribe([&] { ++begins; });
    t.SetEndState(0.0f, 1.0f);
    d.Frames(3, DT);
    // Three frames into a 1-s play the factor is at 0.4. Starting back from there would give
    // another value than the 0.5 expected, which is 1 less one step of 0.1 / 0.2.
    t.SetBeginState(0.0f, 0.2f);  // jumps to the end state and starts back at once
    EXPECT_NEAR(t.Factor(), 0.5f, 1e-5f);
    d.Frames(5, DT);
    // The jump to the end state before playing back must not raise the end event either.
    EXPECT_EQ(ends, 0) << "the replaced play never reached its end";
    EXPECT_EQ(begins, 1);
    EXPECT_TRUE(t.IsInBeginState());
    // No frame runs before the checks, so state and event have to change inside the call.
    t.SetEndStateImmediately();
    EXPECT_TRUE(t.IsInEndState());
    EXPECT_EQ(ends, 1);
}

// What each component makes of a factor: begin, middle, end and an overshoot of 1.1.
TEST_F(TweenComponentFixture, EachComponentTurnsTheFactorIntoItsProperty) {
    engine::Node& ui = d.scene.CreateNode("ui");
    auto& rect = ui.AddComponent<engine::RectTransform>();
    auto& group = ui.AddComponent<engine::CanvasGroup>();
    auto& renderer = node.AddComponent<engine::MeshRenderer>();
    // A material of its own to share, so the end of the test can tell whether colouring the
    // renderer changed or copied it.
    renderer.SetSharedMaterial(engine::Material::Create("shared"));

    auto& size = node.AddComponent<game::TweenRectSize>();
    size.target = &rect;
    size.startSize = Vec2(100.0f, 50.0f);
    size.endSize = Vec2(200.0f, 150.0f);
    auto& alpha = node.AddComponent<game::TweenGroupAlpha>();
    alpha.target = &group;
    alpha.startAlpha = 0.2f;
    alpha.endAlpha = 0.8f;
    auto& scale = node.AddComponent<game::TweenScale>();
    scale.startScale = Vec3(1.0f);
    scale.endScale = Vec3(2.0f, 3.0f, 1.0f);
    auto& colour = node.AddComponent<game::TweenShaderColor>();
    colour.renderers = {&renderer};
    colour.propertyName = "_RimColor";
    colour.startColor = engine::Color(0.0f, 0.0f, 0.0f, 1.0f);
    colour.endColor = engine::Color(1.0f, 0.5f, 0.0f, 1.0f);
    engine::Node& spun = d.scene.CreateNode("spun");
    auto& rotation = spun.AddComponent<game::TweenRotation>();
    rotation.endRotation = Vec3(0.0f, 0.0f, 90.0f);
    d.Frames(1, DT);  // creation hooks: the scale tween takes its own node, the rotation its own

    struct Case {
        float factor;
        Vec2 size;
        float alpha;
        Vec3 scale;
        engine::Color colour;
        float degrees;
    };
    // The overshoot of 1.1 gives opacity 0.2 + 0.6 x 1.1 = 0.86 and scale 1 + 1 x 1.1 = 2.1 in x
    // and 1 + 2 x 1.1 = 3.2 in y, while the other three keep their values for 1.
    const Case cases[] = {
        {0.0f, {100, 50}, 0.2f, {1, 1, 1}, {0, 0, 0, 1}, 0.0f},
        {0.5f, {150, 100}, 0.5f, {1.5f, 2, 1}, {0.5f, 0.25f, 0, 1}, 45.0f},
        {1.0f, {200, 150}, 0.8f, {2, 3, 1}, {1, 0.5f, 0, 1}, 90.0f},
        // Past the end: sizes, rotations and colours stop there, scale and opacity go on.
        {1.1f, {200, 150}, 0.86f, {2.1f, 3.2f, 1}, {1, 0.5f, 0, 1}, 90.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        // Called directly, with no play running, so the results depend on the factor alone.
        size.UpdateTweenWithFactor(c.factor);
        alpha.UpdateTweenWithFactor(c.factor);
        scale.UpdateTweenWithFactor(c.factor);
        colour.UpdateTweenWithFactor(c.factor);
        rotation.UpdateTweenWithFactor(c.factor);
        EXPECT_NEAR(glm::distance(rect.sizeDelta, c.size), 0.0f, 1e-4f);
        EXPECT_NEAR(group.alpha, c.alpha, 1e-5f);
        EXPECT_NEAR(glm::distance(node.LocalScale(), c.scale), 0.0f, 1e-5f);
        EXPECT_NEAR(glm::distance(renderer.EffectiveColor("_RimColor"), c.colour), 0.0f, 1e-5f);
        EXPECT_NEAR(spun.LocalEulerAngles().z, c.degrees, 1e-3f);
    }
    EXPECT_FALSE(renderer.HasPrivateMaterial()) << "the colour goes through the property block";
    // The shared material keeps its own colour, so other renderers using it would not be tinted.
    EXPECT_EQ(renderer.SharedMaterial()->GetColor("_RimColor"), engine::Color(1.0f));
}

TEST_F(TweenComponentFixture, BezierFollowsItsCurveAndWarnsOnceAboutABadPointCount) {
    engine::Node& moved = d.scene.CreateNode("moved");
    const std::vector<Vec3> quad = {{0, 0, 0}, {1, 2, 0}, {2, 0, 0}};
    // Adds the tween to the node and starts it. At 0.1 s a frame, 0.2 s is two steps, the first of
    // them inside this call.
    game::TweenBezierCurve& tween = game::TweenBezierCurve::Move(moved, quad, 0.2f);
    EXPECT_NEAR(glm::distance(moved.Position(), Vec3(1, 1, 0)), 0.0f, 1e-5f) << "first step at once: halfway";
    d.Frames(1, DT);  // step 2 of 2 lands
    EXPECT_NEAR(glm::distance(moved.Position(), Vec3(2, 0, 0)), 0.0f, 1e-5f);
    tween.UpdateTweenWithFactor(0.5f);
    // At the middle the weights are 1/4, 1/2 and 1/4, so x is 2 / 2 = 1 by symmetry and y is 2 x
    // 1/2 = 1.
    EXPECT_NEAR(glm::distance(moved.Position(), Vec3(1, 1, 0)), 0.0f, 1e-5f) << "quadratic midpoint";
    tween.bezierPoints = {{0, 0, 0}, {0, 3, 0}, {3, 3, 0}, {3, 0, 0}};
    tween.UpdateTweenWithFactor(0.5f);
    // With four points the weights are 1/8, 3/8, 3/8 and 1/8: x is 3 x 3/8 + 3 x 1/8 = 1.5 and y
    // is 2 x 3 x 3/8 = 2.25.
    EXPECT_NEAR(glm::distance(moved.Position(), Vec3(1.5f, 2.25f, 0)), 0.0f, 1e-5f) << "cubic midpoint";

    engine::LogCapture log;
    tween.bezierPoints = {{5, 5, 5}, {6, 6, 6}};
    // Ten different factors on the same component, so one warning in total shows that it remembers
    // having warned.
    for (int i = 0; i < 10; ++i) tween.UpdateTweenWithFactor(0.1f * static_cast<float>(i));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1) << "once per component, not every frame";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "moved: bezier points count should be 3 or 4!"));
    EXPECT_NEAR(glm::distance(moved.Position(), Vec3(1.5f, 2.25f, 0)), 0.0f, 1e-5f) << "left where it was";
}

TEST_F(TweenComponentFixture, ScaleToReusesItsTweenFromThePresentScaleAndDropsListeners) {
    node.SetLocalScale(Vec3(2.0f));
    auto& wired = node.AddComponent<game::TweenScale>();
    int heard = 0;
    wired.OnEndStateSet.Subscribe([&] { ++heard; });
    d.Frames(1, DT);
    game::TweenScale& tween = game::TweenScale::ScaleTo(node, Vec3(4.0f), 0.2f, 0.3f);
    // The tween already on the node is taken over. A second one would leave two components writing
    // the same scale.
    EXPECT_EQ(&tween, &wired);
    EXPECT_EQ(node.GetComponent<game::TweenScale>(), &wired);
    d.Frames(1, DT);
    // The start is the node's present scale of 2, so nothing jumps while the delay runs.
    EXPECT_EQ(node.LocalScale(), Vec3(2.0f)) << "still in its delay";
    // Seven frames in all, 0.7 s, cover the 0.5 s of delay and play together.
    d.Frames(6, DT);
    EXPECT_EQ(node.LocalScale(), Vec3(4.0f));
    EXPECT_EQ(heard, 0) << "listeners wired earlier are dropped";

    engine::Node& bare = d.scene.CreateNode("bare");
    auto& none = bare.AddComponent<game::TweenScale>();
    d.Frames(1, DT);
    // The target is filled in once a frame has run after creation; clearing it afterwards leaves
    // the tween without one.
    EXPECT_EQ(none.target, &bare) << "no target wired: its own node";
    none.target = nullptr;
    EXPECT_EQ(none.Scale(), Vec3(0.0f)) << "no target reads as zero";
    none.SetScale(Vec3(5.0f));
    EXPECT_EQ(bare.LocalScale(), Vec3(1.0f)) << "and ignores writes";
}

TEST(TweenSpriteAnimation, FactorsPickPicturesAndTheEndShowsTheLast) {
    struct Case {
        float factor;
        std::size_t index;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The index is the factor times the count, rounded down and held within the list: 0.99 x 4 =
    // 3.96 gives 3, and 1 x 4 = 4 is pulled back to 3. Not-a-number is mapped to 0, since
    // converting it to an integer has no defined result.
    const Case cases[] = {{0.0f, 0}, {0.25f, 1}, {0.5f, 2}, {0.99f, 3}, {1.0f, 3}, {1.5f, 3}, {-0.2f, 0}, {nan, 0}};
    for (const Case& c : cases) EXPECT_EQ(game::TweenSpriteAnimation::SpriteIndex(c.factor, 4), c.index) << c.factor;
    // With no pictures the index is still 0, so a caller has to check for an empty list before
    // using it.
    EXPECT_EQ(game::TweenSpriteAnimation::SpriteIndex(0.5f, 0), 0u);

    SceneDriver d;
    engine::Node& node = d.scene.CreateNode("flip");
    auto& image = node.AddComponent<engine::Image>();
    auto& anim = node.AddComponent<game::TweenSpriteAnimation>();
    anim.targetImage = &image;
    anim.sprites = {engine::Sprite::Shape(engine::SpriteShape::Circle), engine::Sprite::Shape(engine::SpriteShape::Star)};
    // No frame has run since the component was added, so this also has to work before any
    // stepping.
    anim.SetEndStateImmediately();
    EXPECT_EQ(image.sprite.shape, engine::SpriteShape::Star) << "no flash of the first picture at the end";
}

TEST(Curver, SmoothCurveSamplesTheBezierAndCapsItsPointCount) {
    const std::vector<Vec3> three = {{0, 0, 0}, {1, 2, 0}, {2, 0, 0}};
    const std::vector<Vec3> a = game::Curver::MakeSmoothCurve(three, 0.4f);
    // A smoothness of 0.4 counts as 1, so three control points give three samples: both ends and
    // the midpoint.
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0], three[0]);
    EXPECT_NEAR(glm::distance(a[1], Vec3(1, 1, 0)), 0.0f, 1e-6f);
    EXPECT_EQ(a[2], three[2]);
    // The sample count is the number of control points times the rounded smoothness, 3 x 2 = 6.
    // Rounding comes before the product: 2.5 becomes 2 and gives 6, where 7.5 rounded afterwards
    // would give 8.
    EXPECT_EQ(game::Curver::MakeSmoothCurve(three, 2.0f).size(), 6u);
    EXPECT_EQ(game::Curver::MakeSmoothCurve(three, 2.5f).size(), 6u) << "halves round to even";
    EXPECT_TRUE(game::Curver::MakeSmoothCurve({}, 3.0f).empty());
    EXPECT_EQ(game::Curver::MakeSmoothCurve({{1, 1, 1}}, 1.0f), std::vector<Vec3>{Vec3(1.0f)});

    engine::LogCapture log;
    const int saved = game::Curver::MAX_POINTS;
    // Lowered for the two capped calls and restored after them, since the cap is shared by all
    // callers.
    game::Curver::MAX_POINTS = 50;
    // 3 x 1e9 is too large for a 32-bit integer, and infinity has no integer value at all, so both
    // must be capped and not merely converted.
    EXPECT_EQ(game::Curver::MakeSmoothCurve(three, 1e9f).size(), 50u);
    EXPECT_EQ(game::Curver::MakeSmoothCurve(three, std::numeric_limits<float>::infinity()).size(), 50u);
    game::Curver::MAX_POINTS = saved;
    // One warning for each of the two capped calls.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);
}

TEST(Rotator, TurnsClockwiseAboutItsOwnZ) {
    SceneDriver d;
    engine::Node& node = d.scene.CreateNode("spinner");
    node.SetLocalEulerAngles(Vec3(90.0f, 0.0f, 0.0f));  // its own z is not the world's
    node.AddComponent<game::Rotator>();
    const engine::Quat start = node.LocalRotation();
    d.Frames(10, 0.1f);  // one second at 20 degrees per second
    // Multiplying on the right turns about the node's own z; on the left it would turn about the
    // parent's.
    const engine::Quat expected = start * engine::AngleAxisDegrees(-20.0f, Vec3(0, 0, 1));
    // A quaternion and its negative are the same rotation, hence the absolute value. The tolerance
    // is tight enough to notice one lost frame: 2 degrees off gives cos(1 degree), about 0.99985.
    EXPECT_NEAR(std::abs(glm::dot(node.LocalRotation(), expected)), 1.0f, 1e-4f);
}

}  // namespace
