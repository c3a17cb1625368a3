/*
 * Plays slings in a headless scene with real physics, from the first pull to the landing on the
 * sling above. A typical test lays out a floor with PlayScene, seats the ball with SetBall and
 * Init, then goes through PrepareForAim, Aim and Shoot, and steps frames to see the result. A
 * release either fires the ball or cancels the pull and animates the ball back to rest. The sling
 * tuning is static: constructing a PlayScene sets it, so a test that needs other values changes
 * them afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/Physics.h"
#include "game/play/AimArrow.h"
#include "game/util/Ease.h"
#include "tests/game/play/PlayFixture.h"

using engine::Vec2;
using engine::Vec3;
using game::Sling;
using playtest::PlayScene;

namespace {

constexpr float EPS = 1e-4f;

void ExpectNear(const Vec3& a, const Vec3& b, float eps = EPS) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// ---- aiming -------------------------------------------------------------------

struct AimCase {
    const char* name;
    Vec2 pull;
    float expectedTension;
    Vec3 expectedOffset;  // ball displacement from rest, sling-local
};

TEST(SlingAim, PullMovesTheBallWithinTheAimRadius) {
    // Tension is the pull's length divided by the aim radius of 2.2, at most 1: 1.1 / 2.2 = 0.5.
    // The pull (3, -3) is about 4.24 long, so it is shortened to 2.2 in the same direction, about
    // 1.556 on each axis.
    const AimCase cases[] = {
        {"half radius straight down", {0.0f, -1.1f}, 0.5f, {0.0f, -1.1f, 0.0f}},
        {"longer than the radius is limited", {3.0f, -3.0f}, 1.0f, {2.2f / std::sqrt(2.0f), -2.2f / std::sqrt(2.0f), 0.0f}},
        {"sideways", {-1.1f, 0.0f}, 0.5f, {-1.1f, 0.0f, 0.0f}},
    };
    for (const AimCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scene for each case keeps ball, line and tuning from carrying over.
        PlayScene s;
        game::LineSling& sling = s.Floor({0, 0, 0});
        sling.SetBall(s.ball);
        s.ball->Init();
        sling.PrepareForAim(Vec2(0.0f));
        sling.Aim(c.pull);
        EXPECT_NEAR(sling.Tension(), c.expectedTension, EPS);
        ExpectNear(s.ball->GetNode().LocalPosition() - sling.BallInitialPosition(), c.expectedOffset);
        ExpectNear(sling.Points()[1], s.ball->GetNode().LocalPosition());  // the line bends through the ball
    }
}

TEST(SlingAim, TiltedSlingPullsAlongItsFrameButShootsInWorldSpace) {
    PlayScene s;
    game::LineSling& sling = s.Floor({0, 0, 0});
    // With a quarter turn, a world pull of (0, -1.1) becomes (-1.1, 0) in the sling's frame. The
    // shot must still leave straight up in the world, opposite to the pull as the player sees it.
    sling.GetNode().SetLocalEulerAngles(Vec3(0.0f, 0.0f, 90.0f));
    sling.SetBall(s.ball);
    s.ball->Init();
    sling.PrepareForAim(Vec2(0.0f));
    sling.Aim(Vec2(0.0f, -1.1f));
    // Straight down in the world is along the sling's own x axis.
    const Vec3 local = s.ball->GetNode().LocalPosition() - sling.BallInitialPosition();
    EXPECT_NEAR(std::fabs(local.x), 1.1f, EPS);
    EXPECT_NEAR(local.y, 0.0f, EPS);
    sling.Shoot(Vec3(0.0f, -1.1f, 0.0f));
    // The velocity is read after a frame so that the shot's impulse has gone through a physics
    // step.
    s.Frames(1);
    const Vec3 v = s.ball->rb->Velocity();
    EXPECT_NEAR(v.x, 0.0f, 1e-3f);
    EXPECT_GT(v.y, 0.0f);
}

// ---- releasing ------------------------------------------------------------------

struct ReleaseCase {
    const char* name;
    float minTension;
    float aimRadius;
    Vec2 aim;       // last aimed pull
    Vec3 release;   // what the touch handler sends at release
    bool fires;
    // An impulse, not a speed: the test divides it by the ball's mass to get the expected
    // velocity.
    float strength;  // impulse of the shot, when it fires
};

TEST(SlingShoot, ReleaseFiresOrCancelsByAngleAndTension) {
    // Two conditions must hold for a shot. Tension must reach the minimum: 0.44 / 2.2 = 0.2 is
    // below 0.3, while 0.66 / 2.2 = 0.3 just passes. The pull must also be steep enough, judged by
    // height over width: 0.4 / 5 = 0.08 cancels and 0.5 / 5 = 0.1 fires. Weak shots are raised to
    // an impulse of 15, which is why tensions 0.1 and 0.3 give the same strength.
    const ReleaseCase cases[] = {
        {"tension below the minimum cancels", 0.3f, 2.2f, {0, -0.44f}, {0, -0.44f, 0}, false, 0},
        {"tension at the minimum fires", 0.3f, 2.2f, {0, -0.66f}, {0, -0.66f, 0}, true, 15.0f},
        {"quotient 0.08 is too flat", 0.0f, 2.2f, {-5, -0.4f}, {-5, -0.4f, 0}, false, 0},
        {"quotient exactly 0.1 is not flat", 0.0f, 2.2f, {-5, -0.5f}, {-5, -0.5f, 0}, true, 33.0f},
        {"weak shot gets the minimum force", 0.0f, 2.2f, {0, -0.22f}, {0, -0.22f, 0}, true, 15.0f},
        {"full tension gets the maximum force", 0.3f, 2.2f, {3, -3}, {3, -3, 0}, true, 33.0f},
        {"press and release without a drag cancels", 0.3f, 2.2f, {0, 0}, {0, 1, 0}, false, 0},
        {"no aim radius configured never fires", 0.0f, 0.0f, {0, -1}, {0, -1, 0}, false, 0},
    };
    for (const ReleaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlayScene s;
        // Set after the scene is built, because its Tuning base would overwrite these values. Its
        // destructor sets them again before the next case.
        Sling::MIN_SLING_TENSION = c.minTension;
        Sling::AIM_RADIUS = c.aimRadius;
        game::LineSling& sling = s.Floor({0, 0, 0});
        sling.SetBall(s.ball);
        s.ball->Init();
        int shots = 0;
        sling.ShootBall.Subscribe([&] { ++shots; });
        sling.PrepareForAim(Vec2(0.0f));
        // A zero aim stands for a press without a drag, so Aim is not called. The release vector
        // (0, 1) alone must not create a shot.
        if (c.aim != Vec2(0.0f)) sling.Aim(c.aim);
        sling.Shoot(c.release);
        s.Frames(1);
        const Vec3 v = s.ball->rb->Velocity();
        // Tension is a length divided by the aim radius, so the case with a zero radius could
        // otherwise bring NaN or infinity into the physics.
        ASSERT_TRUE(engine::IsFinite(v));
        if (c.fires) {
            EXPECT_EQ(shots, 1);
            EXPECT_NEAR(glm::length(v), c.strength / s.settings.ballMass, 1e-2f);
            EXPECT_GT(v.y, 0.0f) << "a shot always goes up";
            // The ball leaves opposite to the released pull: (3, -3) sends it along (-0.707,
            // 0.707).
            const Vec2 expectedDir = glm::normalize(-Vec2(c.release));
            EXPECT_NEAR(v.x / glm::length(v), expectedDir.x, 1e-3f);
            EXPECT_TRUE(sling.ShotMade());
            EXPECT_FALSE(sling.CanShoot());
        } else {
            EXPECT_EQ(shots, 0);
            EXPECT_EQ(glm::length(v), 0.0f);
            EXPECT_TRUE(sling.CanShoot()) << "a cancelled pull gives the ball back to the player";
        }
    }
}

TEST(SlingShoot, ReleaseWhileTheBallIsDeadOnlyDropsThePull) {
    PlayScene s;
    game::LineSling& sling = s.Floor({0, 0, 0});
    sling.SetBall(s.ball);
    s.ball->Init();
    int shots = 0;
    sling.ShootBall.Subscribe([&] { ++shots; });
    sling.PrepareForAim(Vec2(0.0f));
    sling.Aim(Vec2(0.0f, -2.0f));
    // The ball dies between the last aim and the release. The pull is strong and steep enough to
    // fire, so only the death can stop it.
    s.ball->Die();
    sling.Shoot(Vec3(0.0f, -2.0f, 0.0f));
    EXPECT_EQ(shots, 0);
    EXPECT_FALSE(sling.ShotMade());
    // Unlike a cancelled pull with a live ball, this release does not let the player shoot again.
    EXPECT_FALSE(sling.CanShoot());
    EXPECT_FLOAT_EQ(sling.aimArrow->GetNode().LocalPosition().x, game::AimArrow::HIDDEN_X);
}

// ---- the road of one shot -------------------------------------------------------

TEST(SlingFlight, ShotBallIsSeatedByTheSlingAbove) {
    PlayScene s;
    game::LineSling& low = s.Floor({0, 0, 0});
    game::LineSling& high = s.Floor({0, 5, 0});
    // The hand-over is subscribed before the ball moves, since the upper sling takes the ball only
    // in response to its trigger.
    s.HandOver(low, high);
    int triggers = 0;
    high.BallTrigger.Subscribe([&](const engine::Collision*) { ++triggers; });
    low.SetBall(s.ball);
    s.ball->Init();
    // Handing the ball to the first sling seats and scores it like any landing.
    ASSERT_EQ(s.score->landings, std::vector<int>{1});
    // The logs are emptied so that the later checks count only the landing on the upper sling.
    s.score->landings.clear();
    s.fx->nextFloor.clear();
    s.audio->played.clear();

    // The ball starts from its pulled position (-0.5, -2) and flies along (0.5, 2), through the
    // origin and on to about x = 1.25 at y = 5. It therefore lands right of the middle.
    s.PullAndRelease(low, Vec2(-0.5f, -2.0f));
    ASSERT_TRUE(low.ShotMade());
    EXPECT_EQ(s.audio->played, std::vector<std::string>{"Shoot"});

    ASSERT_TRUE(s.RunUntil([&] { return high.GetBall() == s.ball; }, 120)) << "the ball never reached the sling above";
    EXPECT_EQ(triggers, 1);
    // Seating makes the ball a child of the sling, so its local position is its place on the line.
    // That place becomes the new rest point for the next pull.
    EXPECT_EQ(s.ball->GetNode().Parent(), &high.GetNode());
    EXPECT_EQ(s.ball->GetNode().LocalPosition().y, 0.0f);
    EXPECT_EQ(high.BallInitialPosition(), s.ball->GetNode().LocalPosition());
    EXPECT_GT(high.BallInitialPosition().x, 0.0f) << "the shot went up and to the right";
    EXPECT_EQ(s.score->landings, std::vector<int>{1});
    ASSERT_EQ(s.fx->nextFloor.size(), 1u);
    ExpectNear(s.fx->nextFloor[0], high.GetNode().Position());
    EXPECT_FALSE(s.ball->trail->emitting);
    EXPECT_FALSE(s.ball->IsSpinning());

    // Extra frames reveal leftover speed, sinking through the line or a second trigger from the
    // ball resting there.
    s.Frames(30);
    EXPECT_EQ(glm::length(s.ball->rb->Velocity()), 0.0f);
    EXPECT_NEAR(s.ball->GetNode().Position().y, 5.0f, 1e-3f) << "seated balls stay put";
    EXPECT_TRUE(high.CanShoot());
    EXPECT_EQ(triggers, 1);
}

TEST(SlingFlight, BallOutsideACustomSlingsAnchorsKeepsFlying) {
    PlayScene s;
    // Fired straight up from x = 1.15: its radius (0.25) overlaps the box of
    // a sling spanning -1..1, but its centre is outside the anchors.
    game::LineSling& low = s.Floor({1.15f, 0, 0});
    game::LineSling& high = s.Floor({0, 5, 0}, playtest::CustomLine({-1, 0}, {1, 0}));
    s.HandOver(low, high);
    int triggers = 0;
    high.BallTrigger.Subscribe([&](const engine::Collision*) { ++triggers; });
    low.SetBall(s.ball);
    s.ball->Init();
    s.score->landings.clear();

    s.PullAndRelease(low, Vec2(0.0f, -2.0f));
    // A height of 7 is well past the sling at 5, so any seating would have happened by then.
    ASSERT_TRUE(s.RunUntil([&] { return s.ball->GetNode().Position().y > 7.0f; }, 120));
    EXPECT_EQ(triggers, 1) << "the sling was touched";
    // The sling keeps a reference to the ball it was handed even when it does not seat it. GetBall
    // alone is no proof of a landing; the ball's parent is.
    EXPECT_EQ(high.GetBall(), s.ball);
    EXPECT_NE(s.ball->GetNode().Parent(), &high.GetNode()) << "but did not seat the ball";
    // The touch must not act as an obstacle: the ball keeps its upward speed.
    EXPECT_GT(s.ball->rb->Velocity().y, 10.0f);
    EXPECT_TRUE(s.score->landings.empty());
}

TEST(SlingFlight, LandingNeedsTheBallStrictlyBetweenTheAnchors) {
    struct Case {
        float x;
        bool landed;
    };
    // The limits are exclusive: 0.999 lands, while exactly 1 or -1 does not.
    const Case cases[] = {{0.0f, true}, {0.999f, true}, {1.0f, false}, {-1.0f, false}, {1.001f, false}, {-3.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // The crossed-over anchors of a custom sling do not matter: only the x span.
        EXPECT_EQ(Sling::LandedBetween(c.x, {1.0f, 5.0f}, {-1.0f, 5.0f}), c.landed);
        EXPECT_EQ(Sling::LandedBetween(c.x, {-1.0f, 4.0f}, {1.0f, 6.0f}), c.landed);
    }
}

// ---- layouts ----------------------------------------------------------------------

TEST(LineSlingLayout, StandardAndCustomLayouts) {
    struct Case {
        const char* name;
        // Null selects the standard layout, which spans the 8-unit width of Screen8.
        std::shared_ptr<game::SlingData> data;
        Vec3 slingPosition;
        float angleDegrees;
        float halfLength;
        float boxWidth;
    };
    // The tilted line runs 6 across and 2 up, so its length is the root of 40, about 6.32, and its
    // angle is atan(2 / 6) = 18.4349 degrees. The sling sits at the midpoint of its anchors, here
    // (0, 1).
    const Case cases[] = {
        {"full screen width", nullptr, {0, 0, 0}, 0.0f, 4.0f, 8.0f},
        {"level custom line", playtest::CustomLine({-3, 1}, {3, 1}), {0, 1, 0}, 0.0f, 3.0f, 6.0f},
        {"tilted custom line", playtest::CustomLine({-3, 0}, {3, 2}), {0, 1, 0}, 18.4349f, std::sqrt(40.0f) / 2, std::sqrt(40.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayScene s;
        game::LineSling& sling = s.Floor({0, 0, 0}, c.data);
        ExpectNear(sling.GetNode().LocalPosition(), c.slingPosition);
        // The angle is taken from the node's own axis, so it does not depend on which end of the
        // line comes first.
        const Vec3 right = sling.GetNode().Right();
        EXPECT_NEAR(std::atan2(right.y, right.x) * engine::RAD2DEG, c.angleDegrees, 1e-3f);
        // Points 0 and 2 are the ends and point 1 the middle. The absolute value is needed because
        // a custom record can put the ends in reverse order.
        EXPECT_NEAR(std::fabs(sling.Points()[0].x - sling.Points()[2].x), 2.0f * c.halfLength, 1e-4f);
        ExpectNear(sling.Points()[1], (sling.Points()[0] + sling.Points()[2]) * 0.5f);
        const auto* box = dynamic_cast<engine::BoxCollider*>(sling.ownCollider);
        ASSERT_NE(box, nullptr);
        EXPECT_NEAR(box->Size().x, c.boxWidth, 1e-4f);
        // The mirror hangs 0.3 lower in world space, also under a tilted line, and shares the
        // line's local points.
        EXPECT_NEAR(sling.lineMirror->GetNode().Position().y, sling.GetNode().Position().y - 0.3f, 1e-4f);
        EXPECT_EQ(sling.line->Positions(), sling.lineMirror->Positions());
    }
}

TEST(LineSlingLayout, CustomRecordsPointsGoToTheOppositeAnchors) {
    PlayScene s;
    game::LineSling& sling = s.Floor({0, 0, 0}, playtest::CustomLine({-3, 1}, {3, 1}));
    ExpectNear(sling.RightPointPosition(), Vec3(-3, 1, 0));
    ExpectNear(sling.LeftPointPosition(), Vec3(3, 1, 0));
    // The anchors keep the record's own coordinates, although the sling node itself moves to the
    // middle of the line at (0, 1).
    ExpectNear(sling.rightAnchor->GetNode().LocalPosition(), Vec3(-3, 1, 0));
    ExpectNear(sling.leftAnchor->GetNode().LocalPosition(), Vec3(3, 1, 0));
}

// ---- cancelling and following --------------------------------------------------------

TEST(LineSlingCancel, LinearCurveBringsTheBallBackInDempTimeAlongALine) {
    PlayScene s;
    game::LineSling& sling = s.Floor({0, 0, 0});
    sling.SetBall(s.ball);
    s.ball->Init();
    sling.PrepareForAim(Vec2(0.0f));
    sling.Aim(Vec2(-1.0f, -0.05f));          // flat: the release cancels
    const Vec3 from = s.ball->GetNode().LocalPosition();
    // The tension, about 0.46, is above the minimum, so it is the flatness that cancels: 0.05 / 1
    // is below 0.1.
    sling.Shoot(Vec3(-1.0f, -0.05f, 0.0f));
    ASSERT_TRUE(sling.IsCancelAnimating());

    const Vec3 rest = sling.BallInitialPosition();
    float lastDistance = glm::distance(from, rest);
    int frames = 0;
    // The frame limit turns an animation that never ends into a failed check instead of a hang.
    while (sling.IsCancelAnimating() && frames < 100) {
        s.Frames(1);
        ++frames;
        const Vec3 p = s.ball->GetNode().LocalPosition();
        // On the straight segment from the pulled position to rest, moving on.
        const Vec3 along = p - rest;
        // This is the cross product of the current and the starting offset from rest. It is zero
        // exactly when both lie on one line through the rest point.
        EXPECT_NEAR(along.x * (from.y - rest.y) - along.y * (from.x - rest.x), 0.0f, 1e-5f);
        EXPECT_LE(glm::distance(p, rest), lastDistance + 1e-6f);
        lastDistance = glm::distance(p, rest);
        // The line's middle point has to follow the ball in every frame of the return, or the ball
        // would seem to float off it.
        ExpectNear(sling.Points()[1], p);
    }
    // The tolerance leaves room for whole frames, since the animation can end only on a frame
    // boundary.
    EXPECT_NEAR(frames * engine::Application::HEADLESS_FRAME_TIME, 0.3f, 0.035f);
    // An exact comparison: the last step puts the ball on the rest point itself, so no error
    // builds up over repeated cancels.
    EXPECT_EQ(s.ball->GetNode().LocalPosition(), rest);
    EXPECT_TRUE(sling.CanShoot());
}

TEST(LineSlingCancel, OvershootingCurveStopsAtRest) {
    PlayScene s;
    // Changed after the scene is built, which sets the linear curve. The next PlayScene sets it
    // back.
    game::LineSling::EASE_TYPE = game::EaseType::EaseOutBack;
    ASSERT_GT(game::Ease::Evaluate(game::EaseType::EaseOutBack, 0.7f), 1.0f) << "the curve must overshoot for this test";
    game::LineSling& sling = s.Floor({0, 0, 0});
    sling.SetBall(s.ball);
    s.ball->Init();
    sling.PrepareForAim(Vec2(0.0f));
    sling.Aim(Vec2(0.0f, -1.0f));
    sling.CancelShoot();
    float highest = -1.0f;
    for (int i = 0; i < 30; ++i) {
        s.Frames(1);
        // Rest is at y = 0 and the pull goes straight down, so a curve value above 1 used as it is
        // would lift the ball above zero.
        highest = std::max(highest, s.ball->GetNode().LocalPosition().y);
    }
    EXPECT_LE(highest, 0.0f);
    EXPECT_FALSE(sling.IsCancelAnimating());
}

TEST(LineSlingCancel, NewPullStopsTheAnimationWhereTheBallIs) {
    PlayScene s;
    game::LineSling& sling = s.Floor({0, 0, 0});
    sling.SetBall(s.ball);
    s.ball->Init();
    sling.PrepareForAim(Vec2(0.0f));
    sling.Aim(Vec2(0.0f, -2.0f));
    sling.CancelShoot();
    s.Frames(5);
    const Vec3 midway = s.ball->GetNode().LocalPosition();
    // The ball must still be clearly away from rest, otherwise staying at midway would prove
    // nothing.
    ASSERT_LT(midway.y, -0.1f);
    sling.PrepareForAim(Vec2(0.0f));
    EXPECT_FALSE(sling.IsCancelAnimating());
    // Had the animation gone on, these frames would move the ball. The exact comparison shows that
    // the new pull takes over from where the ball is.
    s.Frames(10);
    EXPECT_EQ(s.ball->GetNode().LocalPosition(), midway);
}

TEST(LineSlingFollow, LineHoldsTheBallUntilItPassesTheRestLine) {
    PlayScene s;
    game::LineSling& sling = s.Floor({0, 0, 0});
    sling.SetBall(s.ball);
    s.ball->Init();
    // The pull uses the whole aim radius, so the ball starts 2.2 below the rest line and the line
    // stays bent around it for part of its flight.
    s.PullAndRelease(sling, Vec2(0.0f, -2.2f));
    ASSERT_TRUE(sling.IsFollowing());
    EXPECT_LT(sling.Points()[1].y, 0.0f);
    ASSERT_TRUE(s.RunUntil([&] { return !sling.IsFollowing(); }, 30));
    EXPECT_GE(s.ball->GetNode().Position().y, 0.0f);
    // Once the ball is past, the line goes straight: its middle returns to the average of the
    // ends, both in the sling's points and in the drawn line.
    ExpectNear(sling.Points()[1], (sling.Points()[0] + sling.Points()[2]) * 0.5f);
    ExpectNear(sling.line->GetPosition(1), sling.Points()[1]);
}

// ---- contacts, reset, revival, highscore ------------------------------------------------

TEST(SlingContact, FirstContactRaisesBallTriggerOnceUntilReset) {
    PlayScene s;
    game::LineSling& sling = s.Floor({0, 0, 0});
    std::vector<const engine::Collision*> seen;
    sling.BallTrigger.Subscribe([&](const engine::Collision* c) { seen.push_back(c); });
    engine::Collision hit;
    // The handlers are called directly to fix the order of contacts. Trigger and collision entries
    // share one sent flag, so the collision right after the trigger is ignored.
    sling.OnTriggerEnter(*s.ball->sphereCollider);
    sling.OnCollisionEnter(hit);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], nullptr) << "a trigger entry carries no contact";
    // Reset clears the flag, after which the next contact is reported again, with the same
    // Collision object passed through.
    sling.Reset();
    sling.OnCollisionEnter(hit);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], &hit);
}

TEST(SlingContact, CollidersSwitchTogetherAndOffOnReceptionAndPull) {
    PlayScene s;
    game::LineSling& sling = s.Floor({0, 0, 0});
    // Compares all three colliders with one state. A mixed result fails for both true and false.
    auto allEnabled = [&](bool on) {
        return sling.ownCollider->Enabled() == on && sling.leftAnchor->Enabled() == on && sling.rightAnchor->Enabled() == on;
    };
    EXPECT_TRUE(allEnabled(true));
    sling.SetBall(s.ball);
    EXPECT_TRUE(allEnabled(false));
    // Switched on again so that the next check shows PrepareForAim turning them off by itself.
    sling.EnableCollider();
    sling.PrepareForAim(Vec2(0.0f));
    EXPECT_TRUE(allEnabled(false));
}

TEST(SlingRevival, RecoverBallSeatsTheResurrectedBallAtTheMiddle) {
    PlayScene s;
    game::LineSling& sling = s.Floor({0, 0, 0});
    EXPECT_FALSE(sling.RecoverBall()) << "an empty sling has nothing to recover";
    EXPECT_EQ(sling.GetBall(), nullptr);

    sling.SetBall(s.ball);
    s.ball->Init();
    // The ball is shot and flies before it explodes, so the revival has to undo a made shot, a
    // free flight and a death, not just a ball at rest.
    s.PullAndRelease(sling, Vec2(0.3f, -2.0f));
    s.Frames(10);
    s.ball->ManualExplode();
    ASSERT_TRUE(s.ball->IsDead());
    sling.OnTriggerEnter(*s.ball->sphereCollider);  // a stray contact before the revival

    ASSERT_TRUE(sling.RecoverBall());
    EXPECT_FALSE(s.ball->IsDead());
    EXPECT_TRUE(sling.CanShoot());
    // The stray contact had used up the one report. Unless the flag is cleared, the revived sling
    // would ignore its next contact.
    EXPECT_FALSE(sling.BallTriggerSent());
    EXPECT_EQ(s.ball->GetNode().Parent(), &sling.GetNode());
    EXPECT_EQ(s.ball->GetNode().LocalPosition(), Vec3(0.0f));
    // Leftover speed from the shot would carry the ball off the middle during these frames.
    s.Frames(5);
    EXPECT_EQ(glm::length(s.ball->rb->Velocity()), 0.0f);
    ExpectNear(s.ball->GetNode().Position(), Vec3(0.0f));
}

TEST(SlingHighscore, EveryLiveSlingForwardsAndDestroyedOnesUnsubscribe) {
    PlayScene s;
    game::LineSling& a = s.Floor({0, 0, 0});
    game::LineSling& b = s.Floor({0, 5, 0});
    (void)a;
    // The floor is the sling's parent, so destroying it takes the sling along.
    s.scene.Destroy(*b.GetNode().Parent());
    s.Frames(1);
    game::Score::OnNewHighscore.Raise(Vec3(1.0f, 2.0f, 3.0f));
    // The event is static and outlives the slings. Two entries would mean that the destroyed sling
    // still listens.
    ASSERT_EQ(s.fx->highscore.size(), 1u);
    // The forwarded position is flattened to z = 0.
    EXPECT_EQ(s.fx->highscore[0], Vec3(1.0f, 2.0f, 0.0f));
}

// ---- aim arrow ----------------------------------------------------------------------------

TEST(AimArrowView, AlignsStretchesPointsAndHides) {
    PlayScene s;
    game::LineSling& sling = s.Floor({0, 0, 0});
    game::AimArrow& arrow = *sling.aimArrow;
    arrow.offset = Vec3(0.0f, 0.5f, 0.0f);
    engine::Node& target = s.scene.CreateNode("Target");
    target.SetPosition(Vec3(1.0f, 2.0f, 0.0f));

    // Alignment adds the arrow's offset to the target's position and sets the resting scale, whose
    // zero depth lasts until the first UpdateDirection.
    arrow.AllignWithObject(target);
    ExpectNear(arrow.GetNode().Position(), Vec3(1.0f, 2.5f, 0.0f));
    EXPECT_EQ(arrow.GetNode().LocalScale(), Vec3(0.55f, 0.38f, 0.0f));

    // Tension blends the scale from (0.55, 0.38) at 0 to (0.4, 1.0) at 1, so a stronger pull gives
    // a thinner, longer arrow. Halfway this is (0.475, 0.69).
    arrow.UpdateDirection(glm::normalize(Vec2(-1.0f, 1.0f)), 0.5f);
    ExpectNear(arrow.GetNode().LocalScale(), Vec3(0.475f, 0.69f, 1.0f));
    // The arrow points along its local y axis, so rotating that axis must give the direction asked
    // for.
    ExpectNear(arrow.GetNode().LocalRotation() * Vec3(0, 1, 0), Vec3(glm::normalize(Vec2(-1.0f, 1.0f)), 0.0f));

    arrow.UpdateDirection(Vec2(0.0f), 7.0f);  // no direction keeps the heading; tension is clamped
    ExpectNear(arrow.GetNode().LocalRotation() * Vec3(0, 1, 0), Vec3(glm::normalize(Vec2(-1.0f, 1.0f)), 0.0f));
    ExpectNear(arrow.GetNode().LocalScale(), Vec3(0.4f, 1.0f, 1.0f));
    // A NaN tension counts as 0 and gives the resting width and length, so it never reaches the
    // node's scale.
    arrow.UpdateDirection(Vec2(0.0f, 1.0f), std::nanf(""));
    ExpectNear(arrow.GetNode().LocalScale(), Vec3(0.55f, 0.38f, 1.0f));

    arrow.Hide();
    EXPECT_EQ(arrow.GetNode().LocalPosition(), Vec3(-20.0f, 0.0f, 0.0f));
}

}  // namespace
