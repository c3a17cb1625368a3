// The position shaker: amplitude over a timed shake, its end on the rest
// point, overlapping shakes and a rest point that moves.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/Node.h"
#include "game/play/DynamicPositionShaker.h"
#include "tests/engine/Probe.h"

namespace {

using engine::Vec3;
using game::DynamicPositionShaker;

constexpr float DT = 0.02f;

struct ShakerTest : ::testing::Test {
    ShakerTest() {
        target.SetPosition(Vec3(1.0f, 2.0f, 3.0f));
        shaker = &target.AddComponent<DynamicPositionShaker>();
        shaker->shakeWaveDuration = 0.06f;
        shaker->SeedForTests(42);
        driver.Frames(1, DT);
    }
    enginetest::SceneDriver driver;
    engine::Node& target = driver.scene.CreateNode("Camera");
    DynamicPositionShaker* shaker = nullptr;
};

// Largest per-axis distance of v from the rest point, in units of the full amplitude.
float Reach(const Vec3& v, const Vec3& rest) {
    const Vec3 d = glm::abs(v - rest) / 0.2f;
    return std::max({d.x, d.y, d.z});
}

TEST_F(ShakerTest, TimedShakeKeepsFullAmplitudeThenFadesAndEndsOnItsRestPoint) {
    const Vec3 rest = target.Position();
    shaker->StartShake(1.0f, 1.0f);
    float earlyReach = 0.0f;
    Vec3 lastExtreme = shaker->ShakeExtremePosition();
    int frames = 0;
    while (shaker->IsShaking() && frames < 200) {
        const float p = shaker->ShakeDuration() / 1.0f;  // progress when the next extreme may be picked
        driver.Frames(1, DT);
        ++frames;
        const Vec3 extreme = shaker->ShakeExtremePosition();
        if (extreme != lastExtreme) {
            const float bound = p <= 0.4f ? 1.0f : 1.0f - (p - 0.4f) * 1.6666666f;
            EXPECT_LE(Reach(extreme, rest), bound + 1e-4f) << "picked at p = " << p;
            if (p <= 0.4f) earlyReach = std::max(earlyReach, Reach(extreme, rest));
            lastExtreme = extreme;
        }
        if (shaker->IsShaking()) {
            EXPECT_LE(Reach(target.Position(), rest), 1.0f + 1e-4f);
        }
    }
    EXPECT_GT(earlyReach, 0.5f) << "the first 40 % must shake at full strength";
    EXPECT_FALSE(shaker->IsShaking());
    EXPECT_NEAR(frames * DT, 1.0f, 2.5f * DT);
    EXPECT_EQ(target.Position(), rest);
    EXPECT_FLOAT_EQ(shaker->ShakeStrength(), 1.0f);
    EXPECT_FLOAT_EQ(shaker->ShakeDuration(), 0.0f);
}

TEST_F(ShakerTest, ShakeStartedDuringAnotherContinuesItsTimeFromTheDisplacedPoint) {
    shaker->StartShake(1.0f, 1.0f);
    driver.Frames(25, DT);  // 0.5 s
    ASSERT_TRUE(shaker->IsShaking());
    const Vec3 displaced = target.Position();
    const float elapsed = shaker->ShakeDuration();
    shaker->StartShake(2.0f, 0.8f);
    EXPECT_FLOAT_EQ(shaker->ShakeDuration(), elapsed);
    EXPECT_EQ(shaker->ReferencePoint(), displaced);
    driver.Frames(16, DT);  // 0.5 + 0.32 > 0.8
    EXPECT_FALSE(shaker->IsShaking());
    EXPECT_EQ(target.Position(), displaced);
}

TEST_F(ShakerTest, EndlessShakeRunsUntilStopped) {
    const Vec3 rest = target.Position();
    shaker->StartShake(1.0f);
    driver.Frames(300, DT);
    EXPECT_TRUE(shaker->IsShaking());
    EXPECT_FLOAT_EQ(shaker->AmplitudeScale(), 1.0f);
    shaker->StopShake();
    EXPECT_FALSE(shaker->IsShaking());
    EXPECT_EQ(target.Position(), rest);
    shaker->StopShake();  // not shaking: nothing moves
    EXPECT_EQ(target.Position(), rest);
}

// Climbs the target by code each frame, as the camera's climb does.
struct Climber : engine::Component {
    void Update() override {
        if (steps-- > 0) GetNode().SetPosition(base + Vec3(0.0f, 0.1f * static_cast<float>(++done), 0.0f));
    }
    Vec3 base{0.0f};
    int steps = 0, done = 0;
};

// Regression: a climb that ended during a shake was pulled back to where the shake began.
TEST_F(ShakerTest, RestPointMovesWithWhoeverElseMovesTheTarget) {
    auto& climber = target.AddComponent<Climber>();
    climber.base = target.Position();
    climber.steps = 20;
    shaker->StartShake(1.0f, 0.8f);
    driver.Frames(60, DT);
    EXPECT_FALSE(shaker->IsShaking());
    EXPECT_NEAR(target.Position().y, climber.base.y + 2.0f, 1e-4f);
    EXPECT_NEAR(target.Position().x, climber.base.x, 1e-4f);
}

}  // namespace
