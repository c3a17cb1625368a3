/*
 * Drives sphere and cube obstacle views through activation, hits, shrinking and reset inside a
 * small scene, and looks at their colliders, scale and materials after a number of frames. Six
 * frames are 0.1 s here, which is how the frame counts relate to the durations in the settings. A
 * hit pulse can run in two modes: on a private copy of the shared material, or directly on a
 * material the view was given with its own preset. The obstacle speed and the current theme are
 * global, so the fixture sets them before each test and resets them afterwards.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "game/core/Tower.h"
#include "game/floors/CubeView.h"
#include "game/floors/SphereView.h"
#include "game/scene/ObstaclePrefabs.h"
#include "game/visuals/ColorTheme.h"
#include "tests/engine/Probe.h"

namespace game {
namespace {

using engine::Color;
using engine::Vec3;

const Color BODY{0.2f, 0.2f, 0.8f, 1.0f};
const Color RIM{0.0f, 0.6f, 0.6f, 1.0f};
const Color PULSE{1.0f, 1.0f, 1.0f, 1.0f};

struct ObstacleViewTest : ::testing::Test {
    // The shared material gets the same colours as the theme, so a test can tell a resting
    // obstacle from a pulsing one by colour. A pulse lasts 0.1 s up and 0.1 s down, 12 frames in
    // all.
    ObstacleViewTest() {
        Tower::ObstacleSpeed = 1.0f;
        ColorTheme::Current = ColorPreset{.obstacle = BODY, .obstacleRim = RIM, .obstaclePulse = PULSE};
        shared->SetColor("_Color", BODY);
        shared->SetColor("_RimColor", RIM);
        settings.pulseUpDuration = 0.1f;
        settings.pulseDownDuration = 0.1f;
    }
    ~ObstacleViewTest() override {
        Tower::ObstacleSpeed = 1.0f;
        ColorTheme::Current = ColorPreset{};
    }
    // Returns a view that is already activated, with its collider on and the shared material in
    // place.
    SphereView& MakeSphere() {
        SphereView& view = *MakeSphereView(floor, settings, shared).GetComponent<SphereView>();
        view.Activated();
        return view;
    }
    // Reads the material being drawn, so it sees the private copy while a view has one and the
    // shared material otherwise.
    static Color Body(const ObstacleView& v) { return v.GetRenderer()->DrawnMaterial()->GetColor("_Color"); }
    void Frame() { driver.Frames(1); }

    // Must stay above floor: members are initialised in declaration order, and floor is created in
    // this driver's scene.
    enginetest::SceneDriver driver;
    engine::Node& floor = driver.scene.CreateNode("Floor");
    std::shared_ptr<engine::Material> shared = engine::Material::Create("ObstacleShared");
    ObstaclePrefabSettings settings;
};

TEST_F(ObstacleViewTest, ActivationSwitchesTheColliderAndPutsTheMaterialOn) {
    engine::Node& node = MakeSphereView(floor, settings, shared);
    SphereView& view = *node.GetComponent<SphereView>();
    EXPECT_EQ(node.Layer(), 10);
    EXPECT_FALSE(view.GetCollider()->Enabled()) << "parked views must not touch the ball";
    EXPECT_NE(dynamic_cast<engine::SphereCollider*>(view.GetCollider()), nullptr);

    view.GetRenderer()->GetMaterial();  // a private copy left over from a pulse
    view.Activated();
    EXPECT_TRUE(view.GetCollider()->Enabled());
    EXPECT_EQ(view.GetRenderer()->DrawnMaterial(), shared.get());

    CubeView& cube = *MakeCubeView(floor, settings, shared).GetComponent<CubeView>();
    EXPECT_NE(dynamic_cast<engine::BoxCollider*>(cube.GetCollider()), nullptr);
    cube.GetNode().SetLocalScale({2, 1, 3});
    const ShapeData data = cube.GetShapeData();
    EXPECT_EQ(data.shape, ObstacleShape::Cube);
    EXPECT_EQ(data.size, Vec3(2, 1, 3));
}

TEST_F(ObstacleViewTest, DeactivationShrinksOnFrameTimeWhateverTheObstacleSpeed) {
    // At speed 3 a shrink tied to the obstacle speed would be finished after 6 frames and miss the
    // half-way check below.
    for (const float speed : {1.0f, 3.0f}) {
        SCOPED_TRACE(speed);
        Tower::ObstacleSpeed = speed;
        SphereView& view = MakeSphere();
        view.GetNode().SetLocalScale({2, 2, 2});
        view.Deactivated();
        EXPECT_FALSE(view.GetCollider()->Enabled());
        driver.Frames(6);  // 0.1 s of 0.2 s
        EXPECT_NEAR(view.GetNode().LocalScale().x, 1.0f, 0.2f);
        // 13 frames in total, about 0.22 s, which is just past the 0.2 s shrink.
        driver.Frames(7);
        EXPECT_EQ(view.GetNode().LocalScale(), Vec3(0.0f));
        driver.Frames(2);
        EXPECT_FALSE(view.IsShrinking());
        EXPECT_EQ(view.GetNode().LocalScale(), Vec3(0.0f));
    }
}

TEST_F(ObstacleViewTest, ResetStopsTheShrink) {
    SphereView& view = MakeSphere();
    view.Deactivated();
    // 0.05 s into the shrink, so the scale is still above zero. The 20 frames after the reset
    // would be ample to finish it if it were still running.
    driver.Frames(3);
    view.Reset();
    const Vec3 scale = view.GetNode().LocalScale();
    driver.Frames(20);
    EXPECT_EQ(view.GetNode().LocalScale(), scale);
    EXPECT_GT(scale.x, 0.0f);
}

TEST_F(ObstacleViewTest, SharedModeHitFlashesOnlyTheHitObstacleAndRestoresTheSharedMaterial) {
    SphereView& hit = MakeSphere();
    SphereView& other = MakeSphere();
    hit.HitBall({0, 0, 0}, {0, 5, 0});
    Color peak{0.0f};
    // Eight frames cover the 0.1 s rise. Keeping the highest value per channel means the test does
    // not depend on which frame hits the peak.
    for (int frame = 0; frame < 8; ++frame) {
        Frame();
        peak = glm::max(peak, Body(hit));
    }
    EXPECT_EQ(peak, PULSE);
    EXPECT_TRUE(hit.GetRenderer()->HasPrivateMaterial());
    EXPECT_EQ(Body(other), BODY);
    EXPECT_EQ(shared->GetColor("_Color"), BODY) << "the shared material never changes";
    EXPECT_EQ(shared->GetColor("_RimColor"), RIM);

    // 18 frames since the hit, 0.3 s, so the 0.2 s pulse is over and the private copy must have
    // been dropped.
    driver.Frames(10);
    EXPECT_FALSE(hit.GetRenderer()->HasPrivateMaterial());
    EXPECT_EQ(hit.GetRenderer()->SharedMaterial(), shared.get());
}

TEST_F(ObstacleViewTest, ObstacleModeHitFadesTheViewsOwnMaterialAndLeavesItOn) {
    SphereView& view = MakeSphere();
    auto own = engine::Material::Create("FloorObstacles");
    const ObstaclePreset preset{{1, 0, 0, 1}, {0.5f, 0, 0, 1}, {1, 1, 0, 1}};
    // A null material must not switch the mode, even though a valid preset comes with it.
    view.SetMaterial(nullptr, preset);  // ignored
    EXPECT_FALSE(view.ObstMode());
    view.SetMaterial(own, preset);
    view.Activated();
    view.HitBall({0, 0, 0}, {0, 5, 0});
    driver.Frames(6);  // the rise is over
    EXPECT_EQ(own->GetColor("_Color"), preset.obstaclePulse);
    EXPECT_EQ(own->GetColor("_RimColor"), preset.obstaclePulse);
    driver.Frames(12);
    EXPECT_EQ(own->GetColor("_Color"), preset.obstacle);
    EXPECT_EQ(own->GetColor("_RimColor"), preset.obstacleRim);
    // The pulse writes into the view's own material, so no copy is made and there is nothing to
    // swap back.
    EXPECT_FALSE(view.GetRenderer()->HasPrivateMaterial());
    EXPECT_EQ(view.GetRenderer()->SharedMaterial(), own.get());
}

TEST_F(ObstacleViewTest, OverlappingHitsRunTwoPulsesAndTheLaterWins) {
    SphereView& view = MakeSphere();
    view.HitBall({0, 0, 0}, {0, 5, 0});
    driver.Frames(4);  // the first pulse is near its peak
    view.HitBall({0, 0, 0}, {0, 5, 0});
    // Alone, the first pulse would now fall; the second one's rise wins.
    float previous = Body(view).r;
    // By the last of these frames the first pulse is 9 frames, 0.15 s, old and would be falling.
    // Red climbs from 0.2 to 1, so a drop in it would show the older pulse winning.
    for (int frame = 0; frame < 5; ++frame) {
        Frame();
        EXPECT_GE(Body(view).r, previous) << "frame " << frame;
        previous = Body(view).r;
    }
    EXPECT_EQ(Body(view), PULSE);
    // Long enough for both pulses to end. The shared material must be back even though two pulses
    // were using the same private copy.
    driver.Frames(15);
    EXPECT_FALSE(view.GetRenderer()->HasPrivateMaterial());
    EXPECT_EQ(view.GetRenderer()->SharedMaterial(), shared.get());
}

}  // namespace
}  // namespace game
