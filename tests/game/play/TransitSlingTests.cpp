/*
 * Checks that a transit sling seats an arriving ball and fires it straight up by itself on the
 * next frame, without counting that as a player's shot. One test flies the ball there from a lower
 * sling; the other explodes it after the shot and hands it back as a revival does. Both count
 * TransitBall events and compare the ball's speed with the full force divided by its mass.
 */
#include <gtest/gtest.h>

#include "tests/game/play/PlayFixture.h"

using engine::Vec2;
using engine::Vec3;
using playtest::PlayScene;

namespace {

struct Counts {
    int transit = 0;
    int shoot = 0;
};

TEST(TransitSlingShot, FiresStraightUpOneFrameAfterReception) {
    PlayScene s;
    game::LineSling& low = s.Floor({0, 0, 0});
    game::TransitSling& transit = s.TransitFloor({0, 5, 0});
    s.HandOver(low, transit);
    Counts counts;
    transit.TransitBall.Subscribe([&] { ++counts.transit; });
    transit.ShootBall.Subscribe([&] { ++counts.shoot; });
    // Both start at -1, which neither the count nor a length can be, so the checks for zero fail
    // if BallTrigger never runs.
    int transitAtReception = -1;
    float speedAtReception = -1.0f;
    transit.BallTrigger.Subscribe([&](const engine::Collision*) {  // runs right after the reception
        transitAtReception = counts.transit;
        speedAtReception = glm::length(s.ball->rb->Velocity());
    });
    low.SetBall(s.ball);
    s.ball->Init();

    s.PullAndRelease(low, Vec2(0.5f, -2.2f));
    ASSERT_TRUE(s.RunUntil([&] { return transit.GetBall() == s.ball; }, 120));
    EXPECT_FALSE(transit.CanShoot()) << "the player cannot pull on a transit sling";
    EXPECT_EQ(s.ball->GetNode().Parent(), &transit.GetNode()) << "it seats the ball first";
    EXPECT_EQ(transitAtReception, 0) << "not in the reception itself";
    EXPECT_EQ(speedAtReception, 0.0f);

    s.Frames(1);
    EXPECT_EQ(counts.transit, 1);
    s.Frames(2);
    const Vec3 v = s.ball->rb->Velocity();
    EXPECT_NEAR(v.x, 0.0f, 1e-3f);
    EXPECT_NEAR(v.y, game::Sling::MAX_FORCE / s.settings.ballMass, 1e-2f);
    EXPECT_TRUE(s.ball->trail->emitting);
    // Thirty more frames give a repeated shot time to show up in the count.
    s.Frames(30);
    EXPECT_EQ(counts.transit, 1);
    EXPECT_EQ(counts.shoot, 0) << "the transit shot is not a player's shot";
}

TEST(TransitSlingShot, RevivalHandsTheBallOverTwiceButFiresOnce) {
    PlayScene s;
    game::TransitSling& transit = s.TransitFloor({0, 0, 0});
    int shots = 0;
    transit.TransitBall.Subscribe([&] { ++shots; });
    transit.SetBall(s.ball);
    s.ball->Init();
    s.Frames(1);
    ASSERT_EQ(shots, 1);
    s.Frames(5);
    s.ball->ManualExplode();

    // What the floor stack does at a revival.
    ASSERT_TRUE(transit.RecoverBall());
    transit.ReceiveBall(transit.GetBall(), Vec3(0.0f));
    s.Frames(3);
    // The first shot is already counted, so 2 means one more. RecoverBall and ReceiveBall each
    // hand the ball over, and a count of 3 would mean both had fired.
    EXPECT_EQ(shots, 2);
    EXPECT_NEAR(s.ball->rb->Velocity().y, game::Sling::MAX_FORCE / s.settings.ballMass, 1e-2f);
}

}  // namespace
