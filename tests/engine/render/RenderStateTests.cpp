/*
 * Exercises the engine's render components through their public calls: materials, colour
 * gradients, line and trail renderers, particle systems and the camera. The scene-based cases
 * build a SceneDriver, hang a component on a fresh node, set its fields, then advance it with
 * whole frames or with Simulate before reading state back. Nothing is drawn, so expectations rest
 * on plain values such as effective colours, point lists, counters and converted coordinates. The
 * camera cases share a fixture that fixes the screen size, because their expected pixels depend on
 * it.
 */
#include <gtest/gtest.h>

#include "engine/input/Pointer.h"
#include "engine/render/Render.h"
#include "tests/engine/Probe.h"

using engine::Color;
using engine::Vec3;
using enginetest::SceneDriver;

namespace {

// Compares channel by channel with non-fatal checks, so one failure still reports the other
// channels. The small tolerance absorbs rounding from blended colours.
void ExpectColorNear(const Color& a, const Color& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.r, b.r, eps);
    EXPECT_NEAR(a.g, b.g, eps);
    EXPECT_NEAR(a.b, b.b, eps);
    EXPECT_NEAR(a.a, b.a, eps);
}

// The tolerance is wider than for colours because screen coordinates run up to 960, where
// neighbouring floats already lie about 0.00006 apart.
void ExpectVecNear(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

const Color RED{1, 0, 0, 1};
const Color GREEN{0, 1, 0, 1};
const Color BLUE{0, 0, 1, 1};

// ---- materials ------------------------------------------------------------

TEST(RenderMaterial, UnsetPropertiesReadAsWhiteAndZeroAndCopyingTakesEverything) {
    engine::Material m("Body", engine::ShaderKind::Unlit);
    // Reading a property and having it are separate: GetColor and GetFloat give defaults for a
    // name that HasProperty denies.
    EXPECT_FALSE(m.HasProperty("_Color"));
    ExpectColorNear(m.GetColor("_Color"), Color(1.0f));
    EXPECT_EQ(m.GetFloat("_Transparency"), 0.0f);

    m.SetMainColor(RED);
    m.SetColor("_Color", GREEN);  // overwrite, not a second entry
    m.SetFloat("_Transparency", 0.5f);
    engine::Material copy;
    // Gives the target a property the source lacks, so a merging copy would be caught by the last
    // check.
    copy.SetColor("_RimColor", BLUE);
    copy.CopyPropertiesFrom(m);
    EXPECT_EQ(copy.Name(), "Body");
    EXPECT_EQ(copy.Shader(), engine::ShaderKind::Unlit);
    ExpectColorNear(copy.MainColor(), GREEN);
    EXPECT_EQ(copy.GetFloat("_Transparency"), 0.5f);
    EXPECT_FALSE(copy.HasProperty("_RimColor")) << "a copy replaces, it does not merge";
}

TEST(RenderMaterial, PrivateCopyIsMadeOnceAndLeavesTheSharedMaterialAlone) {
    SceneDriver d;
    auto shared = engine::Material::Create("Shared");
    shared->SetMainColor(RED);
    auto& a = d.scene.CreateNode("a").AddComponent<engine::MeshRenderer>();
    auto& b = d.scene.CreateNode("b").AddComponent<engine::MeshRenderer>();
    a.SetSharedMaterial(shared);
    b.SetSharedMaterial(shared);

    // The first GetMaterial call is what creates the private copy. The reference is kept so that
    // its address can be compared with later results.
    engine::Material& own = a.GetMaterial();
    ExpectColorNear(own.MainColor(), RED);  // the copy starts from the shared values
    own.SetMainColor(GREEN);
    EXPECT_EQ(&a.GetMaterial(), &own) << "the second call returns the same copy";
    EXPECT_EQ(a.DrawnMaterial(), &own);
    ExpectColorNear(shared->MainColor(), RED);
    ExpectColorNear(b.EffectiveColor("_Color"), RED);
    ExpectColorNear(a.EffectiveColor("_Color"), GREEN);

    // A later change to the shared material no longer reaches a's copy.
    shared->SetMainColor(BLUE);
    // The two renderers now differ: a draws its own green copy, while b still reads the shared
    // object and turns blue with it.
    ExpectColorNear(a.EffectiveColor("_Color"), GREEN);
    ExpectColorNear(b.EffectiveColor("_Color"), BLUE);

    // Setting a shared material drops the copy: a shows the shared one again.
    a.SetSharedMaterial(shared);
    EXPECT_FALSE(a.HasPrivateMaterial());
    ExpectColorNear(a.EffectiveColor("_Color"), BLUE);
}

TEST(RenderMaterial, GetMaterialWithoutSharedGivesAWhiteMaterial) {
    SceneDriver d;
    auto& r = d.scene.CreateNode("r").AddComponent<engine::LineRenderer>();
    // Checked before GetMaterial, since that call gives the renderer a material of its own. With
    // nothing to draw, the effective colour still falls back to white.
    EXPECT_EQ(r.DrawnMaterial(), nullptr);
    ExpectColorNear(r.EffectiveColor("_Color"), Color(1.0f));
    ExpectColorNear(r.GetMaterial().MainColor(), Color(1.0f));
}

TEST(RenderMaterial, PropertyBlockWinsOverTheDrawnMaterialPerProperty) {
    SceneDriver d;
    auto shared = engine::Material::Create("Shared");
    shared->SetMainColor(RED);
    shared->SetColor("_RimColor", RED);
    auto& r = d.scene.CreateNode("r").AddComponent<engine::MeshRenderer>();
    r.SetSharedMaterial(shared);
    // Sets up three layers that disagree: the shared rim is red, the private rim is green, and the
    // block below names only the main colour. Each lookup then shows which layer answered.
    r.GetMaterial().SetColor("_RimColor", GREEN);

    engine::MaterialPropertyBlock block;
    block.SetColor("_Color", BLUE);
    block.SetFloat("_Transparency", 0.25f);
    r.SetPropertyBlock(block);
    ExpectColorNear(r.EffectiveColor("_Color"), BLUE);
    ExpectColorNear(r.EffectiveColor("_RimColor"), GREEN);  // not in the block: the private copy
    ExpectColorNear(shared->MainColor(), RED);  // a block never touches the material

    // Reads the block back from the renderer into a new object, which shows that floats travel
    // with it and that a name never set returns false.
    engine::MaterialPropertyBlock readBack;
    r.GetPropertyBlock(readBack);
    float f = 0.0f;
    EXPECT_TRUE(readBack.TryGetFloat("_Transparency", f));
    EXPECT_EQ(f, 0.25f);
    EXPECT_FALSE(readBack.TryGetFloat("_Missing", f));

    block.Clear();
    EXPECT_TRUE(block.Empty());
    // Emptying the local block is followed by setting it again, and the main colour then comes
    // from the private copy, which took its red from the shared material.
    r.SetPropertyBlock(block);
    ExpectColorNear(r.EffectiveColor("_Color"), RED);
}

// ---- gradients ------------------------------------------------------------

TEST(RenderGradient, EvaluatesPiecewiseLinearlyWithClampedEnds) {
    // Keys given out of order on purpose: evaluation must sort them.
    const engine::Gradient threeKeys({{BLUE, 1.0f}, {RED, 0.0f}, {GREEN, 0.5f}}, {{0.0f, 1.0f}, {1.0f, 0.0f}});
    // Colour keys that start after 0 and end before 1 test the held ends, and a lone alpha key
    // must give 0.5 at every time.
    const engine::Gradient inner({{RED, 0.25f}, {BLUE, 0.75f}}, {{0.5f, 0.5f}});
    // With no keys at all, the result must be opaque white.
    const engine::Gradient none;
    struct Case {
        const engine::Gradient* g;
        float t;
        Color expected;
    };
    // Colour and alpha are blended separately, each between its own neighbouring keys. At t = 0.25
    // the colour is halfway from red at 0 to green at 0.5, giving (0.5, 0.5, 0), while alpha is a
    // quarter of the way from 1 to 0, giving 0.75. Times of -2 and 7 must match the results at 0
    // and 1.
    const Case cases[] = {
        {&none, 0.3f, Color(1, 1, 1, 1)},
        {&threeKeys, 0.0f, Color(1, 0, 0, 1)},
        {&threeKeys, 0.25f, Color(0.5f, 0.5f, 0, 0.75f)},
        {&threeKeys, 0.5f, Color(0, 1, 0, 0.5f)},
        {&threeKeys, 0.75f, Color(0, 0.5f, 0.5f, 0.25f)},
        {&threeKeys, 1.0f, Color(0, 0, 1, 0)},
        {&threeKeys, -2.0f, Color(1, 0, 0, 1)},
        {&threeKeys, 7.0f, Color(0, 0, 1, 0)},
        {&inner, 0.1f, Color(1, 0, 0, 0.5f)},   // before the first key: held
        {&inner, 0.5f, Color(0.5f, 0, 0.5f, 0.5f)},
        {&inner, 0.9f, Color(0, 0, 1, 0.5f)},   // after the last key: held
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "t=" << c.t);
        ExpectColorNear(c.g->Evaluate(c.t), c.expected);
    }
}

// Setting the start colour in place gives the gradient that rebuilding it
// with the first key replaced gives, keys before time 0 included.
TEST(RenderGradient, SetStartColorMatchesARebuiltGradient) {
    using Key = engine::Gradient::ColorKey;
    const engine::Color red(1, 0, 0, 1), green(0, 1, 0, 1), blue(0, 0, 1, 1), start(0.5f, 0.5f, 0.5f, 1);
    // The fourth list is the delicate one. Replacing red at -0.5 with the start colour at 0 puts
    // green at -0.2 ahead of it and makes a tie with blue at 0, so the in-place edit must move the
    // key and settle the tie just as the rebuild does.
    const std::vector<std::vector<Key>> cases = {
        {},
        {{red, 0.3f}},
        {{red, 0.2f}, {green, 0.6f}, {blue, 1.0f}},
        {{red, -0.5f}, {green, -0.2f}, {blue, 0.0f}},
        {{red, -0.5f}, {green, 0.5f}},
    };
    for (const auto& keys : cases) {
        const engine::Gradient original(keys, {{1.0f, 0.0f}});
        // Keys are taken from the built gradient, so front() is the first key as the gradient
        // itself holds it.
        std::vector<Key> rebuiltKeys = original.ColorKeys();
        // front() on an empty vector is undefined, so the empty case adds a key instead.
        // SetStartColor must likewise create one at time 0.
        if (rebuiltKeys.empty()) rebuiltKeys.push_back({start, 0.0f});
        else rebuiltKeys.front() = {start, 0.0f};
        const engine::Gradient rebuilt(rebuiltKeys, original.AlphaKeys());
        engine::Gradient inPlace = original;
        inPlace.SetStartColor(start);
        // Fatal on purpose: the loop indexes both lists by the rebuilt size.
        ASSERT_EQ(inPlace.ColorKeys().size(), rebuilt.ColorKeys().size());
        for (std::size_t i = 0; i < rebuilt.ColorKeys().size(); ++i) {
            // Exact comparison, since keys are only moved or replaced and no blending should touch
            // them.
            EXPECT_EQ(inPlace.ColorKeys()[i].color, rebuilt.ColorKeys()[i].color) << "case of " << keys.size() << ", key " << i;
            EXPECT_EQ(inPlace.ColorKeys()[i].time, rebuilt.ColorKeys()[i].time);
        }
    }
}

TEST(RenderGradient, TwoColorsBlendsAlphaAndConstantStaysPut) {
    const auto fade = engine::Gradient::TwoColors(Color(1, 1, 1, 1), Color(1, 0, 0, 0));
    // Halfway from opaque white to transparent red, green and blue drop to 0.5 and so does alpha,
    // which shows that the fourth channel is carried into the alpha keys.
    ExpectColorNear(fade.Evaluate(0.5f), Color(1, 0.5f, 0.5f, 0.5f));
    const auto flat = engine::Gradient::Constant(Color(0.2f, 0.4f, 0.6f, 0.8f));
    ExpectColorNear(flat.Evaluate(0.0f), flat.Evaluate(1.0f));
    ExpectColorNear(flat.Evaluate(0.7f), Color(0.2f, 0.4f, 0.6f, 0.8f));
}

// ---- lines and trails -----------------------------------------------------

TEST(RenderLines, PositionCountKeepsExistingPointsAndZeroesNewOnes) {
    SceneDriver d;
    auto& line = d.scene.CreateNode("line").AddComponent<engine::LineRenderer>();
    line.SetPositionCount(2);
    line.SetPosition(1, Vec3(1, 2, 3));
    // Growing from two points to three must keep index 1 and fill index 2 with zeros. A negative
    // count is treated as zero.
    line.SetPositionCount(3);
    ExpectVecNear(line.GetPosition(1), Vec3(1, 2, 3));
    ExpectVecNear(line.GetPosition(2), Vec3(0.0f));
    line.SetPositionCount(-1);
    EXPECT_EQ(line.PositionCount(), 0);
}

TEST(RenderTrail, KeepsOnlyTheLastTimeSecondsOfPathAndStopsGrowingWhenNotEmitting) {
    SceneDriver d;
    engine::Node& n = d.scene.CreateNode("ball");
    auto& trail = n.AddComponent<engine::TrailRenderer>();
    trail.time = 0.1f;
    for (int i = 0; i < 30; ++i) {
        // The node moves before each frame, so the frame sees the new position. The last step has
        // i = 29, which puts the newest point at y = 2.9.
        n.SetPosition(Vec3(0, 0.1f * static_cast<float>(i), 0));
        d.Frames(1);
    }
    // 1/60 s frames, points live 0.1 s: six or seven of the newest remain.
    ASSERT_GE(trail.Points().size(), 6u);
    // 0.1 s is six frames of 1/60 s, so a point of exactly that age sits on the limit and rounding
    // decides whether it counts.
    EXPECT_LE(trail.Points().size(), 7u);
    EXPECT_NEAR(trail.Points().back().position.y, 2.9f, 1e-4f);
    EXPECT_LT(trail.Points().front().position.y, trail.Points().back().position.y) << "oldest first";

    trail.emitting = false;
    // Ten frames last about 0.17 s, longer than the 0.1 s a point lives, so even the newest one
    // expires.
    d.Frames(10);
    EXPECT_TRUE(trail.Points().empty()) << "old points fade out while not emitting";

    trail.emitting = true;
    d.Frames(2);
    EXPECT_EQ(trail.Points().size(), 1u) << "a resting node does not pile up points";
    trail.Clear();
    EXPECT_TRUE(trail.Points().empty());
    // Only the explicit Clear is counted; the trail also ran empty by itself earlier, and that
    // must not raise the count.
    EXPECT_EQ(trail.ClearCount(), 1);
}

// ---- particles ------------------------------------------------------------

TEST(RenderParticles, PlayAndStopReachChildSystemsUnlessToldNot) {
    SceneDriver d;
    engine::Node& root = d.scene.CreateNode("fx");
    auto& parent = root.AddComponent<engine::ParticleSystem>();
    // The child system sits two levels down, below a node without a system, so reaching it
    // requires a walk through all descendants and not just direct children.
    auto& child = root.CreateChild("sparks").CreateChild("deep").AddComponent<engine::ParticleSystem>();
    parent.burstCount = 5;
    child.burstCount = 3;

    parent.Play();
    EXPECT_TRUE(parent.IsPlaying());
    EXPECT_TRUE(child.IsPlaying());
    // No time has passed since Play, so the burst must be emitted inside that call.
    EXPECT_EQ(parent.EmittedCount(), 5);
    EXPECT_EQ(child.EmittedCount(), 3);
    EXPECT_EQ(child.Particles().size(), 3u);

    parent.Stop(false);
    EXPECT_FALSE(parent.IsPlaying());
    EXPECT_TRUE(child.IsPlaying());
    EXPECT_EQ(parent.Particles().size(), 5u) << "stopping ends emission, not live particles";

    parent.Play(false);
    // The parent has been started twice, and the child only by the first call, which included
    // children.
    EXPECT_EQ(parent.PlayCount(), 2);
    EXPECT_EQ(child.PlayCount(), 1);

    // Clear is called without an argument and must empty the child as well.
    parent.Clear();
    EXPECT_TRUE(parent.Particles().empty());
    EXPECT_TRUE(child.Particles().empty());
}

TEST(RenderParticles, BurstFliesOutFallsAndDiesAfterItsLifetime) {
    SceneDriver d;
    engine::Node& n = d.scene.CreateNode("fx");
    n.SetPosition(Vec3(1, 2, 0));
    auto& ps = n.AddComponent<engine::ParticleSystem>();
    ps.burstCount = 50;
    ps.startSpeed = 3.0f;
    ps.startLifetime = 0.5f;
    // The duration is shorter than the lifetime, so emission ends while particles are still alive
    // and the system must keep running for them.
    ps.duration = 0.2f;
    ps.gravity = 10.0f;
    ps.startColor = RED;
    ps.colorOverLifetimeEnabled = true;
    ps.colorOverLifetime = engine::Gradient::TwoColors(Color(1, 1, 1, 1), Color(1, 1, 1, 0));
    ps.Play();
    // Before any simulation, all particles still sit at the node's position and differ only in
    // direction, with the same speed of 3.
    for (const auto& p : ps.Particles()) {
        EXPECT_NEAR(glm::length(p.velocity), 3.0f, 1e-3f);
        ExpectVecNear(p.position, Vec3(1, 2, 0));
    }

    // Half of the 0.5 s lifetime, so the gradient is read at 0.5 and gives alpha 0.5. Multiplied
    // with the red start colour, that makes (1, 0, 0, 0.5).
    ps.Simulate(0.25f);
    ASSERT_EQ(ps.Particles().size(), 50u);
    for (const auto& p : ps.Particles()) {
        // Gravity takes 10 * 0.25 = 2.5 from the vertical speed. Even a particle launched straight
        // up at 3 is down to 0.5, below the limit of 0.6.
        EXPECT_LT(p.velocity.y, 3.0f - 2.4f) << "gravity slows every particle";
        ExpectColorNear(ps.ParticleColor(p), Color(1, 0, 0, 0.5f));
    }

    // Total time is now 0.55 s, past the lifetime of 0.5 s.
    ps.Simulate(0.3f);
    EXPECT_TRUE(ps.Particles().empty());
    EXPECT_FALSE(ps.IsPlaying()) << "a one-shot system ends with its last particle";
}

TEST(RenderParticles, EmissionRateEmitsWhilePlayingWithinTheDuration) {
    SceneDriver d;
    auto& ps = d.scene.CreateNode("fx").AddComponent<engine::ParticleSystem>();
    // Without a burst, the count comes from the rate alone.
    ps.burstCount = 0;
    ps.emissionRate = 10.0f;
    ps.duration = 1.0f;
    ps.startLifetime = 5.0f;
    ps.Play();
    // Simulates two seconds, twice the duration, so a system that ignored its duration would reach
    // about 20.
    for (int i = 0; i < 20; ++i) ps.Simulate(0.1f);
    EXPECT_EQ(ps.EmittedCount(), 10) << "ten a second for the one-second duration only";
    ps.Stop();
    // Playing again restarts the duration but not the counter: half a second at ten a second adds
    // 5 to the earlier 10.
    ps.Play();
    ps.Simulate(0.5f);
    EXPECT_EQ(ps.EmittedCount(), 15);
}

// ---- camera ---------------------------------------------------------------

class RenderCamera : public testing::Test {
protected:
    void SetUp() override {  // the driver's context puts the screen back
        engine::Screen::width = 540;
        engine::Screen::height = 960;
    }
    // Puts each camera into the same scene, so a later call also changes which camera is main.
    engine::Camera& MakeCamera(const Vec3& at) {
        engine::Node& n = d.scene.CreateNode("camera");
        n.SetPosition(at);
        return n.AddComponent<engine::Camera>();
    }
    // Constructed before SetUp changes the screen size and destroyed after the test; the framework
    // makes a new fixture for each test.
    SceneDriver d;
};

TEST_F(RenderCamera, MainIsTheLastEnabledCameraStillEnabled) {
    EXPECT_EQ(d.scene.MainCamera(), nullptr);
    engine::Camera& a = MakeCamera(Vec3(0, 0, -10));
    engine::Camera& b = MakeCamera(Vec3(0, 0, -20));
    EXPECT_EQ(d.scene.MainCamera(), &b);
    b.SetEnabled(false);
    EXPECT_EQ(d.scene.MainCamera(), &a);
    b.SetEnabled(true);
    EXPECT_EQ(d.scene.MainCamera(), &b);
    // Deactivating the node must count like disabling the camera, although the component itself
    // stays enabled.
    b.GetNode().SetActive(false);
    EXPECT_EQ(d.scene.MainCamera(), &a);
    d.scene.Destroy(a.GetNode());
    // Runs a frame after Destroy before looking. Since b's node is still inactive, no candidate
    // remains once a is gone.
    d.Frames(1);
    EXPECT_EQ(d.scene.MainCamera(), nullptr) << "a destroyed camera must not stay main";
}

TEST_F(RenderCamera, EachSceneHasItsOwnMainCamera) {
    engine::Camera& mine = MakeCamera(Vec3(0, 0, -10));
    {
        // Lives only inside this block, so the check after it also covers the teardown of a scene
        // that had a main camera.
        engine::Scene other;
        engine::Camera& theirs = other.CreateNode("camera").AddComponent<engine::Camera>();
        EXPECT_EQ(other.MainCamera(), &theirs);
        EXPECT_EQ(d.scene.MainCamera(), &mine) << "a camera enabled in another scene must not take over";
    }
    EXPECT_EQ(d.scene.MainCamera(), &mine);
}

TEST_F(RenderCamera, OrthographicSizeFiveShowsTenHighAndTenTimesAspectWide) {
    engine::Camera& cam = MakeCamera(Vec3(0, 3, -10));
    // Half the visible width: 5 * 540 / 960 = 2.8125 units. Height 10 over 960 pixels gives 96
    // pixels per unit in both directions.
    const float halfW = 5.0f * 540.0f / 960.0f;
    struct Case {
        Vec3 world;
        Vec3 screen;
    };
    // Screen z is the distance in front of the camera in world units. For the last case, x =
    // 1.40625 lies 135 pixels right of the centre at 270, giving 405. The third point has y = -2,
    // five below the camera, so it lands on row 0, and z = 4 is 14 away from -10.
    const Case cases[] = {
        {{0, 3, 0}, {270, 480, 10}},             // straight ahead: screen centre, 10 in front
        {{halfW, 8, 0}, {540, 960, 10}},         // top right
        {{-halfW, -2, 4}, {0, 0, 14}},           // bottom left, further away
        {{halfW / 2, 3, -10}, {405, 480, 0}},    // in the camera's plane
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "world " << c.world.x << "," << c.world.y << "," << c.world.z);
        ExpectVecNear(cam.WorldToScreenPoint(c.world), c.screen);
        // The way back works even at depth 0, since an orthographic view does not divide by
        // distance.
        ExpectVecNear(cam.ScreenToWorldPoint(c.screen), c.world);
    }
    // Viewport coordinates run from 0 to 1 across the screen, but z remains a world distance.
    ExpectVecNear(cam.WorldToViewportPoint(Vec3(halfW, 8, 0)), Vec3(1, 1, 10));
}

TEST_F(RenderCamera, WorldScreenWorldRoundTripsForPosedCameras) {
    struct Pose {
        bool orthographic;
        Vec3 position;
        Vec3 euler;
    };
    const Pose poses[] = {
        {true, {0, 0, -10}, {0, 0, 0}},
        {true, {2, 5, -10}, {10, 20, 30}},
        {false, {0, 0, -10}, {0, 0, 0}},
        {false, {-3, 4, -15}, {-15, 40, 5}},
    };
    const Vec3 points[] = {{0, 0, 0}, {1.5f, -2, 3}, {-2, 4, -1}};
    for (const Pose& pose : poses) {
        engine::Camera& cam = MakeCamera(pose.position);
        cam.GetNode().SetRotation(engine::EulerDegrees(pose.euler));
        cam.orthographic = pose.orthographic;
        for (const Vec3& p : points) {
            SCOPED_TRACE(testing::Message() << (pose.orthographic ? "ortho" : "persp") << " point " << p.x << "," << p.y << "," << p.z);
            const Vec3 s = cam.WorldToScreenPoint(p);
            // Depth is measured along the viewing direction, not as the straight distance to the
            // point. For the unrotated pose at z = -10, the point with z = 3 has depth 13.
            EXPECT_NEAR(s.z, glm::dot(p - pose.position, cam.GetNode().Forward()), 1e-3f) << "z is the distance in front";
            ExpectVecNear(cam.ScreenToWorldPoint(s), p);
        }
    }
}

// The view is kept between conversions while the camera stays put; moving or
// turning it, or moving the node it hangs from, gives the new view at once.
TEST_F(RenderCamera, TheViewFollowsEveryMoveOfTheCameraOrItsParent) {
    engine::Camera& cam = MakeCamera(Vec3(0, 0, -10));
    engine::Node& rig = d.scene.CreateNode("rig");
    cam.GetNode().SetParent(&rig);
    const Vec3 p(1.0f, 2.0f, 0.0f);
    const Vec3 before = cam.WorldToViewportPoint(p);
    EXPECT_EQ(cam.WorldToViewportPoint(p), before);
    // Rebuilds the view-space point from the node's world pose without using the camera's matrix.
    // The z flip is needed because the camera looks along +z while view space looks along -z. The
    // comparisons below are exact, so regrouping these products could fail through rounding alone.
    const auto fresh = [&cam](const Vec3& q) {
        const engine::Node& n = cam.GetNode();
        const engine::Mat4 pose = glm::translate(engine::Mat4(1.0f), n.Position()) * glm::mat4_cast(n.Rotation());
        return Vec3(glm::scale(engine::Mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(pose) * engine::Vec4(q, 1.0f));
    };
    cam.GetNode().SetLocalPosition(Vec3(0, 1, -10));
    EXPECT_EQ(Vec3(cam.ViewMatrix() * engine::Vec4(p, 1.0f)), fresh(p));
    cam.GetNode().SetRotation(engine::EulerDegrees(Vec3(0, 0, 30)));
    EXPECT_EQ(Vec3(cam.ViewMatrix() * engine::Vec4(p, 1.0f)), fresh(p));
    // Only the parent moves here. The camera's local pose is unchanged, so a view refreshed on
    // local changes alone would be stale.
    rig.SetLocalPosition(Vec3(3, 0, 0));
    EXPECT_EQ(Vec3(cam.ViewMatrix() * engine::Vec4(p, 1.0f)), fresh(p));
    EXPECT_NE(cam.WorldToViewportPoint(p), before);
}

TEST_F(RenderCamera, MatricesAgreeWithTheConversionsAndKeepXRightYUp) {
    engine::Camera& cam = MakeCamera(Vec3(0, 0, -10));
    for (bool ortho : {true, false}) {
        cam.orthographic = ortho;
        const Vec3 p(1.0f, 2.0f, 5.0f);
        const engine::Vec4 clip = cam.ProjectionMatrix() * cam.ViewMatrix() * engine::Vec4(p, 1.0f);
        // Dividing by w matters for the perspective pass; in the orthographic one w is 1. The
        // result spans -1 to 1, so (v + 1) / 2 maps it to the viewport's 0 to 1.
        const Vec3 ndc = Vec3(clip) / clip.w;
        const Vec3 vp = cam.WorldToViewportPoint(p);
        EXPECT_NEAR((ndc.x + 1) / 2, vp.x, 1e-4f);
        EXPECT_NEAR((ndc.y + 1) / 2, vp.y, 1e-4f);
        EXPECT_GT(vp.x, 0.5f) << "world +x is on the right";
        EXPECT_GT(vp.y, 0.5f) << "world +y is up";
        EXPECT_GT(ndc.z, -1.0f);
        EXPECT_LT(ndc.z, 1.0f) << "a point in front lies inside the clip range";
    }
}

}  // namespace

TEST(RenderParticles, VariationSpreadsSpeedsAndSizesWithinTheirRange) {
    SceneDriver d;
    auto& ps = d.scene.CreateNode("fx").AddComponent<engine::ParticleSystem>();
    ps.burstCount = 200;
    ps.startSpeed = 4.0f;
    ps.startSize = 0.5f;
    // Variation only lowers a value: 0.5 allows speeds from 4 * (1 - 0.5) = 2 up to 4, and a size
    // variation of 1 allows anything from 0 to 0.5.
    ps.speedVariation = 0.5f;
    ps.sizeVariation = 1.0f;
    ps.Play();
    // The starting extremes lie outside the allowed ranges, so the first particle replaces them.
    float slowest = 10.0f, fastest = 0.0f, smallest = 10.0f;
    for (const auto& p : ps.Particles()) {
        const float speed = glm::length(p.velocity);
        slowest = std::min(slowest, speed);
        fastest = std::max(fastest, speed);
        smallest = std::min(smallest, p.size);
        EXPECT_LE(p.size, 0.5f);
    }
    EXPECT_GE(slowest, 2.0f - 1e-4f) << "at most half as fast";
    EXPECT_LE(fastest, 4.0f + 1e-4f);
    // With 200 particles, some should fall near the low end of each range. This fails if the
    // variation is ignored or hardly spreads the values.
    EXPECT_LT(slowest, 2.5f) << "a filled range, not one ring";
    EXPECT_LT(smallest, 0.1f);
}
