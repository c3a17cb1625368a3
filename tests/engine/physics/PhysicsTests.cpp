/*
 * Runs small scenes against the physics world and checks contacts, triggers, filtering, pooling,
 * body motion, determinism, queries, lifetimes and refused input. A typical test builds nodes with
 * Ball and Box, attaches Contacts to record callbacks, advances time, then reads the records,
 * poses and query results. Time moves in two ways: Frames drives the scene's loop, which the tests
 * with a Mover use, while Steps calls the world directly at 0.02 s a step. Many expected numbers
 * follow from that step, such as a speed of -1.962 after ten steps of gravity.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "tests/engine/Probe.h"

using engine::BoxCollider;
using engine::Collider;
using engine::Collision;
using engine::ForceMode;
using engine::Node;
using engine::RigidBody;
using engine::SphereCollider;
using engine::Vec3;

namespace {

// Expected values below are built on this length: 9.81 * 0.2 is the speed gained in ten steps, and
// a ball at speed 60 covers 1.2 units in one. Another value would also shift where the fast balls
// stand before and after the thin wall and zone.
constexpr float STEP = 0.02f;
constexpr int OBSTACLE_LAYER = 10;

// Records what physics tells its node; optional hooks act on the scene.
class Contacts : public engine::Component {
public:
    // A copy of the collision's fields, so a test can check them after the callback has returned.
    // The pointers are not owned and are good only while the scene keeps the objects.
    struct Hit {
        Node* node;
        Collider* collider;
        // Null when the other node has no RigidBody, as with the plain boxes from Box.
        RigidBody* rigidbody;
        int layer;
        // The listener's velocity minus the other's, so the two sides of one hit see opposite
        // signs.
        Vec3 relativeVelocity;
        // Points from the other node towards the listener; zero when the collision brought no
        // contact points.
        Vec3 normal;
        int contactCount;
    };
    void OnCollisionEnter(const Collision& c) override {
        hits.push_back({c.node, c.collider, c.rigidbody, c.layer, c.relativeVelocity,
                        c.contactCount > 0 ? c.GetContact(0).normal : Vec3(0.0f), c.contactCount});
        // Runs after the record is stored, so a hook may switch nodes off or move bodies without
        // losing the hit it is reacting to.
        if (onCollision) onCollision(c);
    }
    void OnTriggerEnter(Collider& other) override {
        triggers.push_back(&other.GetNode());
        if (onTrigger) onTrigger(other);
    }
    std::vector<Hit> hits;
    std::vector<Node*> triggers;
    std::function<void(const Collision&)> onCollision;
    std::function<void(Collider&)> onTrigger;
};

// Moves its node by a fixed amount every fixed step, as obstacle movers do.
class Mover : public engine::Component {
public:
    explicit Mover(Vec3 v) : perStep(v) {}
    // Moves the node and not a body. With 0.1 per step, 100 fixed steps carry it 10 units, through
    // anything in its way.
    void FixedUpdate() override { GetNode().SetLocalPosition(GetNode().LocalPosition() + perStep); }
    Vec3 perStep;
};

// A scene, its loop and a world. The world goes before the scene, so every
// test also covers colliders that outlive their world.
struct PhysicsScene : enginetest::SceneDriver {
    // physics is a member, so it is built after the SceneDriver base and destroyed before it. The
    // base can keep this address but must not call through it during its own construction.
    PhysicsScene() : SceneDriver({.physics = &physics}) {}

    // Makes a dynamic sphere on the default layer. The position is set before the components are
    // added, so the body starts at that place and not at the origin.
    Node& Ball(const Vec3& at, float radius = 0.5f, bool continuous = false) {
        Node& n = scene.CreateNode("ball");
        n.SetPosition(at);
        n.AddComponent<SphereCollider>().SetRadius(radius);
        RigidBody& rb = n.AddComponent<RigidBody>();
        rb.SetContinuousCollision(continuous);
        return n;
    }
    // Makes a collider without a RigidBody, which the world treats as static. The size is the full
    // extent: height 0.5 at y = 3 puts the underside at 2.75.
    Node& Box(const char* name, const Vec3& at, const Vec3& size, int layer = OBSTACLE_LAYER, bool trigger = false) {
        Node& n = scene.CreateNode(name);
        n.SetLayer(layer);
        n.SetPosition(at);
        auto& box = n.AddComponent<BoxCollider>();
        box.SetSize(size);
        box.SetTrigger(trigger);
        return n;
    }
    // Goes round the scene's loop, so the count is exact and does not depend on how frame time is
    // divided into fixed steps. Use Frames where components have to update.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) physics.Step(STEP);
    }

    engine::PhysicsWorld physics;
};

// Dereferences without a check, so the node must already have a RigidBody.
RigidBody& Body(Node& n) { return *n.GetComponent<RigidBody>(); }

// ---- collisions -------------------------------------------------------------

TEST(PhysicsContacts, BallShotIntoBoxTellsBothSidesOnce) {
    PhysicsScene s;
    Node& ball = s.Ball({0, 0, 0});
    Node& box = s.Box("box", {0, 3, 0}, {4, 0.5f, 4});
    auto& ballSide = ball.AddComponent<Contacts>();
    auto& boxSide = box.AddComponent<Contacts>();
    Body(ball).AddForce({0, 10, 0}, ForceMode::Impulse);

    s.Frames(120);  // two seconds: up, hit, fall away

    ASSERT_EQ(ballSide.hits.size(), 1u);
    ASSERT_EQ(boxSide.hits.size(), 1u);
    const Contacts::Hit& b = ballSide.hits[0];
    EXPECT_EQ(b.node, &box);
    EXPECT_EQ(b.collider, box.GetComponent<Collider>());
    EXPECT_EQ(b.rigidbody, nullptr);
    EXPECT_EQ(b.layer, OBSTACLE_LAYER);
    EXPECT_GT(b.relativeVelocity.y, 5.0f) << "the ball's velocity before the hit, upwards";
    ASSERT_GT(b.contactCount, 0);
    EXPECT_LT(b.normal.y, -0.9f) << "normal points from the box towards the ball";

    const Contacts::Hit& x = boxSide.hits[0];
    EXPECT_EQ(x.node, &ball);
    EXPECT_EQ(x.rigidbody, &Body(ball));
    EXPECT_EQ(x.layer, 0);
    EXPECT_FLOAT_EQ(x.relativeVelocity.y, -b.relativeVelocity.y);
    EXPECT_GT(x.normal.y, 0.9f);

    // At contact the ball's centre is at 3 - 0.25 - 0.5 = 2.25. The limit of 2.3 leaves 0.05 for
    // overlap, while a ball that went through would have been on the far side.
    EXPECT_LT(ball.Position().y, 3.0f - 0.25f - 0.45f) << "the ball bounced off, it did not pass";
    EXPECT_LT(Body(ball).Velocity().y, 0.0f);
}

TEST(PhysicsContacts, RestingRaisesOnceAndTouchingAgainRaisesAgain) {
    PhysicsScene s;
    // The ground's top is at 0.1 and the radius is 0.5, so 0.6 is the resting height and contact
    // begins almost at once.
    Node& ball = s.Ball({0, 0.6f, 0});
    s.Box("ground", {0, 0, 0}, {10, 0.2f, 10});
    auto& probe = ball.AddComponent<Contacts>();

    s.Steps(100);  // lands and rests for two seconds
    EXPECT_EQ(probe.hits.size(), 1u);
    EXPECT_NEAR(ball.Position().y, 0.6f, 0.05f);

    // At speed 4 the ball is in the air for about 2 * 4 / 9.81 = 0.82 s, some 41 steps. The 100
    // steps that follow therefore hold the whole jump and the second landing.
    Body(ball).SetVelocity({0, 4, 0});
    s.Steps(100);
    EXPECT_EQ(probe.hits.size(), 2u) << "leaving and landing again is a new contact";
}

TEST(PhysicsContacts, StaticAndKinematicPairsRaiseNothing) {
    PhysicsScene s;
    Node& mover = s.Box("mover", {-3, 0, 0}, {1, 1, 1});
    mover.AddComponent<Mover>(Vec3(0.1f, 0, 0));
    Node& wall = s.Box("wall", {0, 0, 0}, {1, 3, 3});
    Node& kinematic = s.Ball({3, 0, 0});
    Body(kinematic).SetKinematic(true);
    kinematic.AddComponent<Mover>(Vec3(-0.1f, 0, 0));
    auto& a = mover.AddComponent<Contacts>();
    auto& b = wall.AddComponent<Contacts>();
    auto& c = kinematic.AddComponent<Contacts>();
    // About 100 fixed steps: the mover goes from x = -3 to about 7 and the kinematic ball from 3
    // to about -7. Both cross the wall and each other, so static against static, static against
    // kinematic and the moved pair all overlap at some time.
    s.Frames(120);
    EXPECT_TRUE(a.hits.empty());
    EXPECT_TRUE(b.hits.empty());
    EXPECT_TRUE(c.hits.empty());
}

// ---- triggers ---------------------------------------------------------------

// Each case ends with one trigger entry on both sides and no push.
struct TriggerCase {
    const char* name;
    // Looked at only when solidIsBody is false.
    bool triggerMoves;     // the trigger is moved by code over a resting solid
    bool solidIsBody;      // the solid is a falling ball (else a collider moved by code)
    bool triggerOnKinematic;
};

class PhysicsTriggers : public ::testing::TestWithParam<TriggerCase> {};

TEST_P(PhysicsTriggers, EnterOnceOnBothSides) {
    const TriggerCase& tc = GetParam();
    PhysicsScene s;
    Node& zone = s.Box("zone", {0, 0, 0}, {3, 1, 3}, 0, true);
    // Gives the zone a body that code still controls, so the same entry is tested with a kinematic
    // trigger in place of a static one.
    if (tc.triggerOnKinematic) zone.AddComponent<RigidBody>().SetKinematic(true);
    Node* solid = nullptr;
    if (tc.solidIsBody) {
        solid = &s.Ball({0, 3, 0});
    } else if (tc.triggerMoves) {
        solid = &s.Box("solid", {0, 0, 0}, {1, 1, 1});
        // Box has already placed the zone at the origin. Moving it away before the first step
        // means the pair starts apart, so the single entry has to come from the sweep.
        zone.SetPosition({-6, 0, 0});
        zone.AddComponent<Mover>(Vec3(0.1f, 0, 0));
    } else {
        solid = &s.Box("solid", {-6, 0, 0}, {1, 1, 1});
        solid->AddComponent<Mover>(Vec3(0.1f, 0, 0));
    }
    auto& zoneSide = zone.AddComponent<Contacts>();
    auto& solidSide = solid->AddComponent<Contacts>();

    // At 0.1 per step the mover travels 12.5 units, from x = -6 to 6.5. The half widths add up to
    // 1.5 + 0.5 = 2, so the overlap lasts from -2 to 2 and has ended before the check. The falling
    // ball has long passed the zone by then.
    s.Frames(150);  // 125 steps: the mover crosses the zone completely

    ASSERT_EQ(zoneSide.triggers.size(), 1u);
    ASSERT_EQ(solidSide.triggers.size(), 1u);
    EXPECT_EQ(zoneSide.triggers[0], solid);
    EXPECT_EQ(solidSide.triggers[0], &zone);
    EXPECT_TRUE(zoneSide.hits.empty());
    if (tc.solidIsBody) {
        EXPECT_LT(solid->Position().y, -3.0f) << "a trigger does not hold the ball";
    }
}

// The case name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, PhysicsTriggers,
                         ::testing::Values(TriggerCase{"BallFallsThrough", false, true, false},
                                           TriggerCase{"CodeMovedColliderSweepsOver", false, false, false},
                                           TriggerCase{"CodeMovedTriggerSweepsOver", true, false, false},
                                           TriggerCase{"KinematicTriggerMeetsMovedCollider", false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsTriggers, FastBallCannotSkipAThinTrigger) {
    PhysicsScene s;
    Node& ball = s.Ball({0, -0.3f, 0}, 0.3f, true);  // clear of the zone at 4.5 and at 5.7
    Body(ball).SetUseGravity(false);
    Node& zone = s.Box("zone", {0, 5, 0}, {4, 0.05f, 4}, 0, true);
    auto& zoneSide = zone.AddComponent<Contacts>();
    auto& ballSide = ball.AddComponent<Contacts>();
    Body(ball).SetVelocity({0, 60, 0});  // 1.2 units per step, the zone is 0.05 thick
    s.Steps(10);
    // Ten free steps would take the ball to -0.3 + 12 = 11.7, so being above 6 shows that the
    // trigger was noticed but did not stop it.
    EXPECT_GT(ball.Position().y, 6.0f);
    EXPECT_EQ(zoneSide.triggers.size(), 1u);
    EXPECT_EQ(ballSide.triggers.size(), 1u);
}

TEST(PhysicsTriggers, ChildTriggerOfABodyIgnoresItsOwnBody) {
    PhysicsScene s;
    Node& ball = s.Ball({0, 0, 0});
    Body(ball).SetUseGravity(false);
    // A collider on a child node with no body of its own belongs to the ball's body. It overlaps
    // the ball's own sphere from the start, and that pair must not count as an entry.
    Node& nearMiss = s.scene.CreateNode("nearMiss", &ball);
    nearMiss.AddComponent<SphereCollider>().SetRadius(1.5f);
    nearMiss.GetComponent<SphereCollider>()->SetTrigger(true);
    auto& detector = nearMiss.AddComponent<Contacts>();
    // The near face is at x = 2.0, which is 0.5 beyond the trigger's radius of 1.5. Moving up by
    // 0.2 in five steps does not bring it closer.
    s.Box("obstacle", {2.5f, 0, 0}, {1, 1, 1});
    Body(ball).SetVelocity({0, 2, 0});
    s.Steps(5);
    EXPECT_TRUE(detector.triggers.empty()) << "no entry from the ball itself, the obstacle is out of reach";
    Body(ball).SetVelocity({0, 0, 0});
    // The face is now 0.8 from the centre: inside the trigger's 1.5 but outside the ball's 0.5. An
    // entry can thus come only from the child's collider.
    ball.SetPosition({1.2f, 0, 0});  // the zone now overlaps the obstacle, the ball does not
    s.Steps(3);
    ASSERT_EQ(detector.triggers.size(), 1u);
    EXPECT_EQ(detector.triggers[0]->Name(), "obstacle");
    EXPECT_NEAR(nearMiss.Position().x, 1.2f, 1e-5f) << "the child follows the ball";
}

// ---- filtering: layers, disabled colliders, inactive nodes -----------------

enum class Block { LayerMatrix, LayerChangedAtRuntime, DisabledCollider, InactiveNode };

class PhysicsFiltering : public ::testing::TestWithParam<Block> {};

// Sets up one way of blocking the boxes, lets the ball fall through both and then asks the queries
// about the same space. The floor stands for contacts and the zone below it for triggers, so one
// fall tests both.
TEST_P(PhysicsFiltering, BlockedBoxGivesNoContactTriggerOrQueryHit) {
    PhysicsScene s;
    constexpr int BALL_LAYER = 8;
    Node& ball = s.Ball({0, 2, 0});
    ball.SetLayer(BALL_LAYER);
    Node& floor = s.Box("floor", {0, 0, 0}, {4, 0.2f, 4});
    Node& zone = s.Box("zone", {0, -3, 0}, {4, 1, 4}, OBSTACLE_LAYER, true);
    auto& ballSide = ball.AddComponent<Contacts>();
    switch (GetParam()) {
        case Block::LayerMatrix: s.physics.SetLayerCollision(BALL_LAYER, OBSTACLE_LAYER, false); break;
        case Block::LayerChangedAtRuntime:
            // The pair is blocked for layer 9 while the ball is still on layer 8. Only the layer
            // change that follows makes the rule apply to it, after its collider has already been
            // created.
            s.physics.SetLayerCollision(BALL_LAYER + 1, OBSTACLE_LAYER, false);
            ball.SetLayer(BALL_LAYER + 1);
            break;
        case Block::DisabledCollider:
            floor.GetComponent<Collider>()->SetEnabled(false);
            zone.GetComponent<Collider>()->SetEnabled(false);
            break;
        case Block::InactiveNode:
            floor.SetActive(false);
            zone.SetActive(false);
            break;
    }
    s.Steps(80);
    EXPECT_TRUE(ballSide.hits.empty());
    EXPECT_TRUE(ballSide.triggers.empty());
    // Eighty steps are 1.6 s, a free fall of about 12.6 units. This also puts the ball well below
    // the ray and the sphere used next, which could otherwise find it.
    EXPECT_LT(ball.Position().y, -5.0f) << "fell through";

    const bool layerCase = GetParam() == Block::LayerMatrix || GetParam() == Block::LayerChangedAtRuntime;
    engine::RaycastHit hit;
    // The layer matrix governs pairs of colliders, and a query has no layer of its own. In the
    // layer cases the boxes are still in the world, so the mask has to leave out layer 10; in the
    // other two cases the full mask must find nothing.
    const std::uint32_t mask = layerCase ? ~(1u << OBSTACLE_LAYER) : 0xFFFFFFFFu;
    // The ray runs from y = 5 to -5, through the floor at 0 and the zone at -3.
    EXPECT_FALSE(s.physics.Raycast({0, 5, 0}, {0, -1, 0}, 10.0f, hit, mask));
    std::vector<Collider*> found;
    // The last argument includes triggers, so an empty result does not come from triggers being
    // skipped.
    s.physics.OverlapSphere({0, 0, 0}, 0.5f, found, mask, true);
    EXPECT_TRUE(found.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, PhysicsFiltering,
                         ::testing::Values(Block::LayerMatrix, Block::LayerChangedAtRuntime, Block::DisabledCollider,
                                           Block::InactiveNode),
                         [](const ::testing::TestParamInfo<Block>& info) -> std::string {
                             switch (info.param) {
                                 case Block::LayerMatrix: return "LayerMatrix";
                                 case Block::LayerChangedAtRuntime: return "LayerChangedAtRuntime";
                                 case Block::DisabledCollider: return "DisabledCollider";
                                 case Block::InactiveNode: return "InactiveNode";
                             }
                             // Needed because the switch has no default and the lambda must return
                             // a string on every path.
                             return "Unknown";
                         });

TEST(PhysicsFiltering, ReenabledColliderTakesPartAgain) {
    PhysicsScene s;
    Node& ball = s.Ball({0, 2, 0});
    Node& floor = s.Box("floor", {0, 0, 0}, {4, 0.2f, 4});
    auto& probe = ball.AddComponent<Contacts>();
    floor.SetActive(false);
    // Ten steps let the ball fall only about 0.22, from 2 to 1.78. It is still above the floor
    // when the floor returns.
    s.Steps(10);
    floor.SetActive(true);
    s.Steps(60);
    EXPECT_EQ(probe.hits.size(), 1u);
    EXPECT_NEAR(ball.Position().y, 0.6f, 0.05f);
    engine::RaycastHit hit;
    // At x = 1.5 the ray is inside the floor's half width of 2 but clear of the ball, which lies
    // within 0.5 of the middle.
    ASSERT_TRUE(s.physics.Raycast({1.5f, 5, 0}, {0, -1, 0}, 10.0f, hit));
    EXPECT_EQ(hit.collider, floor.GetComponent<Collider>());
}

// Pooled things switch their colliders off and on many times; each time back
// they must behave as new ones would, wherever they come back.
TEST(PhysicsPooling, TriggerSwitchedBackOnWhereItWasFindsWhatIsStillInside) {
    PhysicsScene s;
    Node& ball = s.Ball({0, 0, 0});
    Body(ball).SetUseGravity(false);  // still: nothing moves to make a new pair
    Node& zone = s.Box("zone", {0, 0, 0}, {2, 2, 2}, OBSTACLE_LAYER, true);
    auto& probe = zone.AddComponent<Contacts>();
    Collider& trigger = *zone.GetComponent<Collider>();
    for (int round = 1; round <= 3; ++round) {
        // Each round starts with the trigger on and expects exactly one more entry, so three steps
        // of staying inside must not raise it again. The three steps with the trigger off let the
        // world see the pair end.
        s.Steps(3);
        EXPECT_EQ(probe.triggers.size(), static_cast<std::size_t>(round)) << "round " << round;
        trigger.SetEnabled(false);
        s.Steps(3);
        trigger.SetEnabled(true);
    }
    // The loop left the trigger on, but no step has run since, so no fourth entry has been raised.
    // Moving the zone while it is off checks that it returns at the new place and not at the old
    // one.
    trigger.SetEnabled(false);
    zone.SetPosition({10, 0, 0});
    trigger.SetEnabled(true);
    s.Steps(3);
    EXPECT_EQ(probe.triggers.size(), 3u) << "brought back elsewhere: the ball is not inside";
    // Here the trigger stays on and its node is moved, so the entry comes from a new overlap and
    // not from enabling.
    zone.SetPosition({0, 0, 0});
    s.Steps(3);
    EXPECT_EQ(probe.triggers.size(), 4u);
}

TEST(PhysicsPooling, ParkedBodyWaitsAndComesBackInTheKindAskedFor) {
    PhysicsScene s;
    Node& floor = s.Box("floor", {0, 0, 0}, {40, 0.2f, 4});
    Node& n = s.Ball({0, 5, 0});
    RigidBody& rb = Body(n);
    Collider& collider = *n.GetComponent<Collider>();
    auto& probe = n.AddComponent<Contacts>();
    rb.SetVelocity({2, 0, 0});
    s.Steps(5);
    // Switching off the collider takes the whole body out of the simulation. By now the ball is at
    // about x = 0.2, y = 4.94, with its sideways speed of 2.
    collider.SetEnabled(false);
    const Vec3 parkedAt = n.Position();
    s.Steps(20);
    EXPECT_EQ(n.Position(), parkedAt) << "not simulated while parked";
    engine::RaycastHit hit;
    // The ray at x = 0 passes through the parked ball's sphere, which reaches from -0.3 to 0.7. It
    // would report the ball before the floor if queries still saw it.
    ASSERT_TRUE(s.physics.Raycast({0, 10, 0}, {0, -1, 0}, 20, hit));
    EXPECT_EQ(hit.collider, floor.GetComponent<Collider>()) << "queries do not see a parked collider";

    // The way the explosion pools its fragments: kinematic while away.
    rb.SetKinematic(true);
    n.SetPosition({5, 5, 0});
    collider.SetEnabled(true);
    s.Steps(20);
    EXPECT_FLOAT_EQ(n.Position().y, 5.0f) << "back as a kinematic body";
    collider.SetEnabled(false);
    // The kind is changed while the collider is off, so no live body is there to convert. Enabling
    // has to build the body from the setting as it stands then.
    rb.SetKinematic(false);
    collider.SetEnabled(true);
    // The fall of 4.4 units takes about 0.95 s of these 2.4 s. The floor reaches to x = 20, so the
    // sideways speed cannot carry the ball off its edge.
    s.Steps(120);
    EXPECT_NEAR(n.Position().y, 0.6f, 0.05f) << "back as a dynamic body: fell onto the floor";
    EXPECT_GT(n.Position().x, 5.0f) << "with the velocity it had when parked";
    // The landing is the single contact: neither parking nor the time as a kinematic body may add
    // one.
    EXPECT_EQ(probe.hits.size(), 1u);
}

// Parked objects leave the world's lists; coming back in any order, bodies
// and static colliders alike must be simulated and found again, and the
// world must tear down with some still parked.
TEST(PhysicsPooling, ManyParkedCollidersComeBackInAnyOrder) {
    PhysicsScene s;
    s.Box("floor", {0, 0, 0}, {60, 0.2f, 4});
    constexpr int COUNT = 12;
    std::vector<Node*> balls, walls;
    for (int i = 0; i < COUNT; ++i) {
        // Gives x from -22 to 22 in steps of 4, all above the floor, which reaches from -30 to 30.
        // At this spacing the balls and walls do not touch their neighbours.
        const float x = static_cast<float>(i) * 4.0f - 22.0f;
        balls.push_back(&s.Ball({x, 3, 0}));
        walls.push_back(&s.Box("wall", {x, 10, 0}, {1, 1, 1}));
    }
    auto collider = [](Node* n) -> Collider& { return *n->GetComponent<Collider>(); };
    for (int i = 0; i < COUNT; ++i) {
        collider(balls[static_cast<std::size_t>(i)]).SetEnabled(false);
        collider(walls[static_cast<std::size_t>(i)]).SetEnabled(false);
    }
    s.Steps(3);
    for (int k = 0; k < COUNT; ++k) {
        // 5 and 12 share no factor, so each index comes up once: 0, 5, 10, 3, 8, 1, 6, 11, 4, 9,
        // 2, 7. A removal scheme that relies on first or last in order would fail here.
        const auto i = static_cast<std::size_t>(k * 5 % COUNT);  // scrambled
        for (Node* n : {balls[i], walls[i]}) {
            collider(n).SetEnabled(true);
            if (k % 3 == 0) {  // parked once more and back within the step
                // Off and on again with no step between, so the world must cope with a collider
                // that leaves and rejoins before it has been simulated.
                collider(n).SetEnabled(false);
                collider(n).SetEnabled(true);
            }
        }
        s.Steps(1);
    }
    // The last ball to return has had 91 steps in all, 1.8 s, while the fall from 3 to 0.6 takes
    // about 0.7 s.
    s.Steps(90);
    for (std::size_t i = 0; i < COUNT; ++i) {
        EXPECT_NEAR(balls[i]->Position().y, 0.6f, 0.05f) << "ball " << i << " fell onto the floor";
        engine::RaycastHit hit;
        // The ray starts at y = 15 and ends at 5, so it meets the wall at 10 and cannot reach the
        // ball below.
        const Vec3 above = walls[i]->Position() + Vec3(0, 5, 0);
        ASSERT_TRUE(s.physics.Raycast(above, {0, -1, 0}, 10, hit)) << "wall " << i;
        EXPECT_EQ(hit.collider, &collider(walls[i])) << "wall " << i;
    }
    // Every second pair is left parked, so the destructors meet both parked and live colliders in
    // one world.
    for (std::size_t i = 0; i < COUNT; i += 2) {
        collider(balls[i]).SetEnabled(false);  // torn down parked
        collider(walls[i]).SetEnabled(false);
    }
    s.Steps(2);
}

TEST(PhysicsFiltering, TriggerAndCentreChangesTakeEffectAtRuntime) {
    PhysicsScene s;
    Node& ball = s.Ball({0, 1, 0});
    Node& floor = s.Box("floor", {0, 0, 0}, {4, 0.2f, 4});
    auto& ballSide = ball.AddComponent<Contacts>();
    // The ball needs about 0.29 s, some 15 steps, to fall 0.4 onto the floor. The remaining steps
    // leave it resting there, which the next part depends on.
    s.Steps(40);
    ASSERT_EQ(ballSide.hits.size(), 1u);

    auto& box = *floor.GetComponent<BoxCollider>();
    box.SetTrigger(true);
    s.Steps(60);
    EXPECT_LT(ball.Position().y, -2.0f) << "a floor turned trigger lets the ball through";
    EXPECT_EQ(ballSide.triggers.size(), 0u) << "it was already touching: no new entry";

    // Must be solid again for the ray below, because Raycast passes over triggers.
    box.SetTrigger(false);
    box.SetCenter({0, 3, 0});
    engine::RaycastHit hit;
    // No step runs between the change of centre and this ray, so the query has to see the new
    // shape at once. The top is at 3 + 0.1 = 3.1.
    ASSERT_TRUE(s.physics.Raycast({0, 10, 0}, {0, -1, 0}, 20, hit));
    EXPECT_NEAR(hit.point.y, 3.1f, 1e-3f) << "the box moved with its centre";
}

// ---- bodies -----------------------------------------------------------------

struct MotionCase {
    const char* name;
    bool gravity;
    float mass;
    float drag;
    ForceMode mode;
    Vec3 push;       // given once before the first step
    int steps;
    // The test compares x and y only.
    Vec3 expected;   // velocity after the steps
};

class PhysicsMotion : public ::testing::TestWithParam<MotionCase> {};

// Runs each case three times, because settings and pushes may reach the component before it has a
// body in the world. All three setups must end with the same velocity.
TEST_P(PhysicsMotion, VelocityAfterSteps) {
    const MotionCase& mc = GetParam();
    // The body added before or after its collider, or pushed while its node is inactive.
    for (const char* setup : {"collider first", "body first", "pushed while inactive"}) {
        const std::string how = setup;
        PhysicsScene s;
        Node& n = s.scene.CreateNode("n");
        n.SetPosition({0, 100, 0});
        if (how == "body first") n.AddComponent<RigidBody>();
        n.AddComponent<SphereCollider>();
        if (how != "body first") n.AddComponent<RigidBody>();
        RigidBody& rb = Body(n);
        rb.SetUseGravity(mc.gravity);
        rb.SetMass(mc.mass);
        rb.SetDrag(mc.drag);
        // The push then arrives while the body is out of the world, and has to be held until the
        // node is active again.
        if (how == "pushed while inactive") n.SetActive(false);
        rb.AddForce(mc.push, mc.mode);
        // Changes nothing in the first two setups, where the node is already active.
        n.SetActive(true);
        s.Steps(mc.steps);
        const Vec3 v = rb.Velocity();
        EXPECT_NEAR(v.x, mc.expected.x, 1e-4f) << how;
        EXPECT_NEAR(v.y, mc.expected.y, 1e-4f) << how;
    }
}

// An impulse is divided by mass: 10 / 2 = 5. A force also counts for one step: 100 / 2 * 0.02 = 1,
// and an acceleration leaves out the mass: 50 * 0.02 = 1. Both stay at 1 over five steps, so the
// push is not applied again. Drag divides the speed by 1 + drag * 0.02 in each step: 10 / 1.02 /
// 1.02 is about 9.61.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsMotion,
    ::testing::Values(MotionCase{"Gravity", true, 1, 0, ForceMode::Impulse, {0, 0, 0}, 10, {0, -9.81f * 0.2f, 0}},
                      MotionCase{"NoGravity", false, 1, 0, ForceMode::Impulse, {0, 0, 0}, 10, {0, 0, 0}},
                      MotionCase{"ImpulseDividesByMass", false, 2, 0, ForceMode::Impulse, {4, 10, 0}, 3, {2, 5, 0}},
                      MotionCase{"VelocityChangeIgnoresMass", false, 2, 0, ForceMode::VelocityChange, {0, 3, 0}, 3, {0, 3, 0}},
                      MotionCase{"ForceActsForOneStep", false, 2, 0, ForceMode::Force, {0, 100, 0}, 5, {0, 1, 0}},
                      MotionCase{"AccelerationActsForOneStep", false, 2, 0, ForceMode::Acceleration, {0, 50, 0}, 5, {0, 1, 0}},
                      MotionCase{"DragSlows", false, 1, 1, ForceMode::VelocityChange, {0, 10, 0}, 2,
                                 {0, 10.0f / (1.02f * 1.02f), 0}},
                      MotionCase{"ImpulseAddsToGravity", true, 1, 0, ForceMode::Impulse, {0, 33, 0}, 1,
                                 {0, 33 - 9.81f * 0.02f, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsBodies, KinematicFollowsItsNodeThenFallsWhenSwitchedOff) {
    PhysicsScene s;
    Node& n = s.Ball({0, 5, 0});
    RigidBody& rb = Body(n);
    rb.SetKinematic(true);
    s.Steps(20);
    EXPECT_FLOAT_EQ(n.Position().y, 5.0f) << "kinematic bodies ignore gravity";
    n.SetPosition({1, 5, 0});
    // The body takes over the node's new place in a step; the check on rb.Position shows that both
    // agree afterwards.
    s.Steps(1);
    EXPECT_FLOAT_EQ(n.Position().x, 1.0f);
    EXPECT_FLOAT_EQ(rb.Position().x, 1.0f);

    // A kinematic body moved by code pushes a dynamic one.
    Node& ball = s.Ball({3, 5, 0});
    Body(ball).SetUseGravity(false);
    n.AddComponent<Mover>(Vec3(0.05f, 0, 0));
    // About 50 steps carry the kinematic ball from x = 1 to 3.5. Contact starts when the centres
    // are 1 apart, at x = 2, so the rest of the way is spent pushing the other ball.
    s.Frames(60);
    EXPECT_GT(ball.Position().x, 3.2f);

    Body(ball).SetPosition({20, 5, 0});  // out of the way of the fall
    rb.SetKinematic(false);
    // The Mover writes to the node, and moving a node by code teleports its body. Switched off, it
    // leaves the fall to physics alone.
    n.GetComponent<Mover>()->SetEnabled(false);
    const float before = n.Position().y;
    // Ten steps of gravity from rest give -1.962 and a drop of about 0.22, which the limit of 0.1
    // allows for.
    s.Steps(10);
    EXPECT_NEAR(rb.Velocity().y, -9.81f * 0.2f, 1e-3f);
    EXPECT_LT(n.Position().y, before - 0.1f);

    // Switching back in mid-fall must also stop the motion: the node stays where it was, with no
    // speed carried on.
    rb.SetKinematic(true);
    const float held = n.Position().y;
    s.Steps(10);
    EXPECT_FLOAT_EQ(n.Position().y, held);
}

TEST(PhysicsBodies, NodeMovedByCodeTeleportsItsBody) {
    PhysicsScene s;
    Node& parent = s.scene.CreateNode("parent");
    parent.SetPosition({10, 0, 0});
    parent.SetLocalScale({2, 2, 2});
    Node& ball = s.scene.CreateNode("ball", &parent);
    ball.SetLocalPosition({0, 5, 0});
    ball.AddComponent<SphereCollider>();
    RigidBody& rb = ball.AddComponent<RigidBody>();
    rb.SetUseGravity(false);
    rb.SetVelocity({1, 0, 0});
    // One second at speed 1 moves the ball from world x = 10 to 11. Its local x is (11 - 10) / 2 =
    // 0.5, so the write-back has to undo both the parent's offset and its scale.
    s.Steps(50);
    EXPECT_NEAR(ball.Position().x, 11.0f, 1e-4f) << "world pose written back through a scaled parent";
    EXPECT_NEAR(ball.LocalPosition().x, 0.5f, 1e-4f);

    ball.SetPosition({-4, 1, 0});
    s.Steps(1);
    // The step first takes over the new place and then moves on by 1 * 0.02, which gives -3.98.
    // Had the body kept its own pose, it would have gone on from 11.
    EXPECT_NEAR(ball.Position().x, -4.0f + 0.02f, 1e-4f);
    EXPECT_NEAR(ball.Position().y, 1.0f, 1e-4f);
    // Setting the body's position updates the node as well, without waiting for a step.
    rb.SetPosition({7, 7, 0});
    EXPECT_NEAR(rb.Position().x, 7.0f, 1e-5f);
    EXPECT_NEAR(ball.Position().y, 7.0f, 1e-5f);
    EXPECT_NEAR(rb.Velocity().x, 1.0f, 1e-5f) << "a teleport keeps the velocity";
}

TEST(PhysicsBodies, ConstraintsFreezeAxes) {
    PhysicsScene s;
    Node& n = s.Ball({0, 0, 0});
    RigidBody& rb = Body(n);
    rb.SetConstraints(engine::FreezePositionY | engine::FreezeRotation);
    rb.AddForce({1, 10, 0}, ForceMode::VelocityChange);
    rb.AddTorque({0, 0, 5}, ForceMode::VelocityChange);
    // Half a second at speed 1 gives x = 0.5, so the free axis still moves. The identity rotation
    // shows that the torque was dropped too.
    s.Steps(25);
    EXPECT_NEAR(n.Position().x, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(n.Position().y, 0.0f) << "neither the push nor gravity moves a frozen axis";
    EXPECT_EQ(n.Rotation(), engine::Quat(1, 0, 0, 0));
}

TEST(PhysicsBodies, SleepHoldsABodyUntilWokenUp) {
    PhysicsScene s;
    Node& n = s.Ball({0, 5, 0});
    RigidBody& rb = Body(n);
    rb.SetVelocity({0, -3, 0});
    // Comes after the velocity is set, so the test can tell whether sleeping clears it.
    rb.Sleep();
    s.Steps(20);
    EXPECT_FLOAT_EQ(n.Position().y, 5.0f);
    rb.WakeUp();
    // Starting from rest gives -1.962 after ten steps; had the old -3 been kept, it would be
    // -4.962.
    s.Steps(10);
    EXPECT_NEAR(rb.Velocity().y, -9.81f * 0.2f, 1e-3f) << "sleeping dropped the old velocity";
}

// ---- continuous collision ---------------------------------------------------

// With continuous collision off the same shot passes the wall: that guards
// the fixture from being too slow to tell the two apart.
class PhysicsContinuous : public ::testing::TestWithParam<bool> {};

// Twenty steps without a wall would end at -0.3 + 24 = 23.7, so the two modes finish far apart on
// either side of it.
TEST_P(PhysicsContinuous, FastBallAgainstThinWall) {
    const bool continuous = GetParam();
    PhysicsScene s;
    // From y = -0.3 at 1.2 per step the ball is at 4.5, clear below the
    // wall, and one step later at 5.7, clear above it.
    Node& ball = s.Ball({0, -0.3f, 0}, 0.3f, continuous);
    Body(ball).SetUseGravity(false);
    Node& wall = s.Box("wall", {0, 5.05f, 0}, {4, 0.1f, 4});
    auto& ballSide = ball.AddComponent<Contacts>();
    auto& wallSide = wall.AddComponent<Contacts>();
    Body(ball).SetVelocity({0, 60, 0});
    s.Steps(20);
    if (continuous) {
        EXPECT_LT(ball.Position().y, 5.0f);
        ASSERT_EQ(ballSide.hits.size(), 1u);
        EXPECT_EQ(wallSide.hits.size(), 1u);
        // The reported velocity is the one from before the impact, although the callback comes
        // after the ball has been stopped or turned back.
        EXPECT_NEAR(ballSide.hits[0].relativeVelocity.y, 60.0f, 1e-3f);
    } else {
        EXPECT_GT(ball.Position().y, 5.1f) << "without continuous collision the ball tunnels";
        EXPECT_TRUE(ballSide.hits.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, PhysicsContinuous, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Continuous" : "Discrete"; });

// ---- determinism ------------------------------------------------------------

std::vector<float> RunBouncingScene() {
    PhysicsScene s;
    Node& ball = s.Ball({0, 0, 0}, 0.3f, true);
    for (int i = 0; i < 6; ++i) {
        Node& o = s.Box("o", {-3.0f + static_cast<float>(i), 2.0f + static_cast<float>(i) * 1.5f, 0}, {0.8f, 0.8f, 0.8f});
        o.SetLocalEulerAngles({0, 0, 15.0f * static_cast<float>(i)});
        // Odd boxes drift right and even ones left, so the ball meets tilted obstacles that move
        // in both directions.
        o.AddComponent<Mover>(Vec3(i % 2 ? 0.07f : -0.05f, 0, 0));
    }
    s.Box("ground", {0, -2, 0}, {20, 0.5f, 20});
    Body(ball).AddForce({2.5f, 28, 0.3f}, ForceMode::Impulse);
    std::vector<float> trace;
    for (int f = 0; f < 300; ++f) {
        s.Frames(1);
        const Vec3 p = ball.Position();
        const engine::Quat q = ball.Rotation();
        trace.insert(trace.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    }
    return trace;
}

TEST(PhysicsDeterminism, SameInputsGiveBitIdenticalPoses) {
    const std::vector<float> a = RunBouncingScene();
    const std::vector<float> b = RunBouncingScene();
    ASSERT_EQ(a.size(), b.size());
    // Compares bits and not values, so even 0 against -0 counts as a difference and no rounding
    // error is let through.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
    // Seven from the end is the last frame's x, set against the first frame's x. Without this, a
    // ball that never moved would pass the comparison above.
    EXPECT_NE(a[a.size() - 7], a[0]) << "the ball moved";
}

// ---- callbacks that change the scene ----------------------------------------

TEST(PhysicsCallbacks, DeactivatingOthersAndSelfDuringDispatchIsSafe) {
    PhysicsScene s;
    // The ball lands on two boxes in the same step.
    Node& ball = s.Ball({0, 1.0f, 0});
    Node& left = s.Box("left", {-0.6f, 0, 0}, {1, 0.2f, 1});
    Node& right = s.Box("right", {0.6f, 0, 0}, {1, 0.2f, 1});
    auto& leftSide = left.AddComponent<Contacts>();
    auto& rightSide = right.AddComponent<Contacts>();
    auto& ballSide = ball.AddComponent<Contacts>();
    // The ball's first event removes both boxes while the second box's event is still waiting, and
    // then moves the ball itself. The dispatch must drop what concerns nodes that have left.
    ballSide.onCollision = [&](const Collision& c) {
        left.SetActive(false);
        right.SetActive(false);
        EXPECT_FALSE(c.node->ActiveInHierarchy());  // the record stays readable
        Body(ball).SetPosition({0, 20, 0});
        Body(ball).SetVelocity({0, 0, 0});
    };
    s.Steps(30);
    ASSERT_EQ(ballSide.hits.size(), 1u) << "the second box left the world before its event";
    // The box that was hit hears nothing either, because the ball's callback switched it off
    // before its own turn came.
    EXPECT_TRUE(leftSide.hits.empty());
    EXPECT_TRUE(rightSide.hits.empty());
    // The ball was set at y = 20 at rest, and what remains of the 30 steps, 0.6 s in all, is too
    // short to fall five units.
    EXPECT_GT(ball.Position().y, 15.0f);

    // A callback that switches its own collider off: the other side still hears.
    Node& floor = s.Box("floor", {0, 0, 0}, {4, 0.2f, 4});
    auto& floorSide = floor.AddComponent<Contacts>();
    // Replaces the earlier hook, so this time the ball is not lifted away. It switches off only
    // itself, and the floor, still active, must get its event.
    ballSide.onCollision = [&](const Collision&) { ball.GetComponent<Collider>()->SetEnabled(false); };
    // Three seconds are enough for the fall from about 20, which takes roughly two. The left and
    // right boxes are still inactive, so the floor is the only thing below.
    s.Steps(150);
    EXPECT_EQ(ballSide.hits.size(), 2u);
    EXPECT_EQ(floorSide.hits.size(), 1u);
    s.Steps(20);
    EXPECT_EQ(floorSide.hits.size(), 1u) << "a ball without its collider touches nothing";
}

TEST(PhysicsCallbacks, DisabledComponentsHearNothing) {
    PhysicsScene s;
    Node& ball = s.Ball({0, 1, 0});
    s.Box("floor", {0, 0, 0}, {4, 0.2f, 4});
    // Both listeners sit on one node, so the test shows that the enabled state is looked at per
    // component and not per node.
    auto& deaf = ball.AddComponent<Contacts>();
    auto& listening = ball.AddComponent<Contacts>();
    deaf.SetEnabled(false);
    s.Steps(60);
    EXPECT_TRUE(deaf.hits.empty());
    EXPECT_EQ(listening.hits.size(), 1u);
}

// ---- lifetime ----------------------------------------------------------------

// Two scenes side by side (a playtest beside the game) must not share bodies.
TEST(PhysicsLifetime, CollidersJoinTheWorldOfTheirOwnScene) {
    // Declared before the scenes, so the worlds are destroyed after them. PhysicsScene covers the
    // opposite order.
    engine::PhysicsWorld first, second;
    engine::Scene a({.physics = &first});
    engine::Scene b({.physics = &second});
    // Has no physics service: adding a collider here must work without a world to join.
    engine::Scene none;
    for (engine::Scene* s : {&a, &b, &none}) {
        Node& n = s->CreateNode("floor");
        n.SetPosition({0, 0, 0});
        n.AddComponent<BoxCollider>().SetSize({10, 1, 10});
    }
    Node& inA = a.CreateNode("wall");
    inA.SetPosition({20, 0, 0});
    inA.AddComponent<BoxCollider>().SetSize({1, 10, 10});
    first.Step(STEP);
    second.Step(STEP);
    engine::RaycastHit hit;
    EXPECT_TRUE(first.Raycast({0, 10, 0}, {0, -1, 0}, 100, hit));
    EXPECT_TRUE(second.Raycast({0, 10, 0}, {0, -1, 0}, 100, hit));
    // Starts at x = 10, beyond the floor's edge at 5, so the wall in scene a is all it can hit.
    // The same ray in the second world must find nothing.
    EXPECT_TRUE(first.Raycast({10, 0, 0}, {1, 0, 0}, 100, hit));
    EXPECT_FALSE(second.Raycast({10, 0, 0}, {1, 0, 0}, 100, hit)) << "a collider of scene a joined scene b's world";
}

TEST(PhysicsLifetime, WorldAndCollidersEndInEitherOrder) {
    enginetest::SceneDriver d;
    auto world = std::make_unique<engine::PhysicsWorld>();
    d.scene.SetServices({.physics = world.get()});
    Node& n = d.scene.CreateNode("ball");
    n.AddComponent<SphereCollider>();
    RigidBody& rb = n.AddComponent<RigidBody>();
    rb.SetVelocity({0, 3, 0});
    d.Frames(10);
    const Vec3 v = rb.Velocity();

    // Takes the world away from the scene before it is destroyed, so that the scene does not keep
    // a pointer to a dead object.
    d.scene.SetServices({});
    world.reset();
    // Nothing has been simulated since v was read, so the value now held by the component must be
    // the same one.
    EXPECT_FLOAT_EQ(rb.Velocity().y, v.y) << "the body's state goes back to the component";
    n.SetActive(false);  // disabling after the world is gone is harmless
    n.SetActive(true);

    engine::PhysicsWorld next;
    d.scene.SetServices({.physics = &next});
    // The node has been active since before this world was set. Switching it off and on makes its
    // collider and body register with the new one.
    n.SetActive(false);
    n.SetActive(true);  // registers with the new world, velocity kept
    // About five steps of gravity lower the speed by about 1, which shows that the new world
    // really simulates the body.
    d.Frames(6);
    EXPECT_LT(rb.Velocity().y, v.y);
    d.scene.Destroy(n);
    d.Frames(1);
    engine::RaycastHit hit;
    EXPECT_FALSE(next.Raycast({0, 10, 0}, {0, -1, 0}, 100, hit));
}

// ---- queries ----------------------------------------------------------------

TEST(PhysicsQueries, RaycastFindsClosestSolidInMaskWithScaleAndSizeApplied) {
    PhysicsScene s;
    s.Box("near", {0, 2, 0}, {1, 1, 1}, 3);
    Node& far = s.Box("far", {0, 6, 0}, {1, 1, 1}, 4);
    s.Box("zone", {0, 1, 0}, {1, 0.5f, 1}, 3, true);
    far.SetLocalScale({1, 2, 1});

    engine::RaycastHit hit;
    // The direction has length 2, yet the distance comes out as 1.5 in world units, from the
    // origin to the near box's underside. The direction is therefore normalised first.
    ASSERT_TRUE(s.physics.Raycast({0, 0, 0}, {0, 2, 0}, 20, hit));
    EXPECT_EQ(hit.collider->GetNode().Name(), "near") << "the trigger below it is skipped";
    EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, -1.0f, 1e-3f);

    // The mask holds layer 4 alone, so the near box on layer 3 does not block the ray. The far box
    // has height 1 * 2 and spans 5 to 7.
    ASSERT_TRUE(s.physics.Raycast({0, 0, 0}, {0, 1, 0}, 20, hit, 1u << 4));
    EXPECT_EQ(&hit.collider->GetNode(), &far);
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f) << "the node's scale doubles the box's height";

    far.GetComponent<BoxCollider>()->SetSize({1, 2, 1});
    // Size and scale multiply: 2 * 2 = 4, so the box spans 4 to 8 and its underside comes one unit
    // nearer. The 3.5 limit in the last ray falls short of it.
    ASSERT_TRUE(s.physics.Raycast({0, 0, 0}, {0, 1, 0}, 20, hit, 1u << 4));
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f) << "a new size takes effect";
    EXPECT_FALSE(s.physics.Raycast({0, 0, 0}, {0, 1, 0}, 3.5f, hit, 1u << 4)) << "beyond maxDistance";
}

TEST(PhysicsQueries, OverlapSphereAppendsTouchingColliders) {
    PhysicsScene s;
    Node& a = s.Box("a", {0, 0, 0}, {1, 1, 1}, 1);
    Node& b = s.Box("b", {1.2f, 0, 0}, {1, 1, 1}, 2);
    Node& zone = s.Box("zone", {-1.2f, 0, 0}, {1, 1, 1}, 1, true);
    s.Box("away", {5, 0, 0}, {1, 1, 1}, 1);
    auto has = [](const std::vector<Collider*>& v, Node& n) {
        return std::find(v.begin(), v.end(), n.GetComponent<Collider>()) != v.end();
    };
    // The null entry is a marker: it must still be first afterwards, which shows that results are
    // added and the list is not cleared.
    std::vector<Collider*> found{nullptr};
    // The sphere reaches to 0.8, and both b and the zone begin 0.7 from the centre, so both touch
    // it. The zone is missing from the result only because it is a trigger.
    s.physics.OverlapSphere({0, 0, 0}, 0.8f, found);
    ASSERT_EQ(found.size(), 3u) << "appends; triggers and far colliders left out";
    EXPECT_EQ(found[0], nullptr);
    EXPECT_TRUE(has(found, a));
    EXPECT_TRUE(has(found, b));

    found.clear();
    // Layer 1 with triggers included: b is now left out by its layer, and the zone comes in.
    s.physics.OverlapSphere({0, 0, 0}, 0.8f, found, 1u << 1, true);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_TRUE(has(found, a));
    EXPECT_TRUE(has(found, zone));
}

}  // namespace

// ---- numbers that are not numbers ---------------------------------------------

// Every physics setter against NaN and both infinities: the value is refused
// with a warning that names the setter, nothing about the body changes, and the
// world steps on with finite poses (one NaN in Bullet spreads to every body
// it touches).
struct BadNumber {
    const char* setter;  // as the warning names it
    // Takes all the objects so that the setters share one signature; each entry uses one of them
    // and the bad number.
    std::function<void(RigidBody&, SphereCollider&, BoxCollider&, engine::PhysicsWorld&, float)> apply;
};

struct BodyState {
    float mass, drag, angularDrag, radius;
    Vec3 velocity, angular, position, center, size, gravity;
    // Compares field by field with ==, and NaN is not equal to itself. A NaN that got into any
    // field therefore makes the states differ.
    bool operator==(const BodyState&) const = default;
};

// Reads through the public getters. The values are matched to the fields by position, so the order
// here must follow the struct.
BodyState StateOf(RigidBody& rb, SphereCollider& sphere, BoxCollider& box, engine::PhysicsWorld& world) {
    return {rb.Mass(),    rb.Drag(),      rb.AngularDrag(),    sphere.Radius(), rb.Velocity(),
            rb.AngularVelocity(), rb.Position(), sphere.Center(), box.Size(),   world.Gravity()};
}

TEST(PhysicsSetters, RefuseNaNAndInfinityWithAWarningAndKeepTheOldValue) {
    // In the vector setters the bad number fills one component, and the others hold ordinary
    // values. SetVelocity passes x = 1 where the body has 0.5, so a call that took over the good
    // components and dropped the bad one would show up as a change.
    const std::vector<BadNumber> setters = {
        {"RigidBody::SetMass", [](RigidBody& rb, auto&, auto&, auto&, float x) { rb.SetMass(x); }},
        {"RigidBody::SetVelocity", [](RigidBody& rb, auto&, auto&, auto&, float x) { rb.SetVelocity({1, x, 0}); }},
        {"RigidBody::SetAngularVelocity",
         [](RigidBody& rb, auto&, auto&, auto&, float x) { rb.SetAngularVelocity({0, 0, x}); }},
        {"RigidBody::AddForce", [](RigidBody& rb, auto&, auto&, auto&, float x) { rb.AddForce({x, 0, 0}); }},
        {"RigidBody::AddForce",
         [](RigidBody& rb, auto&, auto&, auto&, float x) { rb.AddForce({0, x, 0}, ForceMode::Impulse); }},
        {"RigidBody::AddTorque", [](RigidBody& rb, auto&, auto&, auto&, float x) { rb.AddTorque({0, 0, x}); }},
        {"RigidBody::SetDrag", [](RigidBody& rb, auto&, auto&, auto&, float x) { rb.SetDrag(x); }},
        {"RigidBody::SetAngularDrag", [](RigidBody& rb, auto&, auto&, auto&, float x) { rb.SetAngularDrag(x); }},
        {"RigidBody::SetPosition", [](RigidBody& rb, auto&, auto&, auto&, float x) { rb.SetPosition({0, 0, x}); }},
        {"RigidBody::SetRotation",
         [](RigidBody& rb, auto&, auto&, auto&, float x) { rb.SetRotation(engine::Quat(1, x, 0, 0)); }},
        {"SphereCollider::SetRadius", [](auto&, SphereCollider& s, auto&, auto&, float x) { s.SetRadius(x); }},
        {"Collider::SetCenter", [](auto&, SphereCollider& s, auto&, auto&, float x) { s.SetCenter({x, 0, 0}); }},
        {"BoxCollider::SetSize", [](auto&, auto&, BoxCollider& b, auto&, float x) { b.SetSize({1, 1, x}); }},
        {"PhysicsWorld::SetGravity",
         [](auto&, auto&, auto&, engine::PhysicsWorld& w, float x) { w.SetGravity({0, x, 0}); }},
    };
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    for (const BadNumber& setter : setters) {
        for (const float x : bad) {
            SCOPED_TRACE(std::string(setter.setter) + " with " + std::to_string(x));
            // A new scene for every pair of setter and number, so damage done by one cannot hide
            // or cause a failure in the next.
            PhysicsScene s;
            Node& ball = s.Ball({0, 0, 0});
            RigidBody& rb = Body(ball);
            // Not zero, so a setter that answers bad input by clearing the velocity is caught as
            // well.
            rb.SetVelocity({0.5f, 1.0f, 0.0f});
            auto& sphere = *ball.GetComponent<SphereCollider>();
            BoxCollider& box = *s.Box("box", {0, -5, 0}, {4, 0.5f, 4}).GetComponent<BoxCollider>();
            s.Steps(2);  // the Bullet bodies exist
            const BodyState before = StateOf(rb, sphere, box, s.physics);

            // Starts after the setup, so a warning found below comes from the call under test.
            engine::LogCapture log;
            setter.apply(rb, sphere, box, s.physics, x);
            EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, setter.setter)) << "refused silently";
            EXPECT_TRUE(StateOf(rb, sphere, box, s.physics) == before);

            // A bad force could be stored and do its damage only in the next step, which the
            // comparison above would miss. Stepping on brings it out.
            s.Steps(5);
            EXPECT_TRUE(engine::IsFinite(rb.Position())) << "the world was poisoned";
            EXPECT_TRUE(engine::IsFinite(rb.Velocity()));
        }
    }
}
