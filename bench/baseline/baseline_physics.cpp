// A bare Bullet world with the bodies of a tower in play: one ball with
// continuous collision detection, 30 kinematic bodies moved every step and 6
// triggers, stepped at the game's fixed step. Prints the time per step and
// how many times faster than real time it runs, so the game's physics step
// and its headless play can be given as ratios of it.
//   baseline_physics [--seconds S of game time | --steps N]
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr float STEP = 0.02f;  // the game's fixed step
constexpr int MOVERS = 30;
constexpr int TRIGGERS = 6;

}  // namespace

int main(int argc, char** argv) {
    long long steps = 3000;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--steps")) steps = std::atoll(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--seconds")) steps = static_cast<long long>(std::atof(argv[i + 1]) / STEP);
        else {
            std::fprintf(stderr, "usage: baseline_physics [--seconds S | --steps N]\n");
            return 2;
        }
    }
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -20, 0));

    btSphereShape ballShape(0.5f);
    btVector3 inertia;
    ballShape.calculateLocalInertia(1.0f, inertia);
    btDefaultMotionState ballMotion(btTransform(btQuaternion::getIdentity(), btVector3(0, -4, 0)));
    btRigidBody ball(btRigidBody::btRigidBodyConstructionInfo(1.0f, &ballMotion, &ballShape, inertia));
    ball.setCcdMotionThreshold(0.25f);
    ball.setCcdSweptSphereRadius(0.45f);
    ball.setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(&ball);

    btBoxShape boxShape(btVector3(0.4f, 0.4f, 0.4f));
    btSphereShape sphereShape(0.4f);
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> movers;
    for (int i = 0; i < MOVERS; ++i) {
        btCollisionShape* shape = i % 2 ? static_cast<btCollisionShape*>(&sphereShape) : &boxShape;
        const btVector3 at(static_cast<float>(i % 6) * 2.0f - 5.0f, static_cast<float>(i / 6) * 3.0f, 0);
        motions.push_back(std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), at)));
        auto body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0.0f, motions.back().get(), shape));
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(body.get());
        movers.push_back(std::move(body));
    }
    btBoxShape triggerShape(btVector3(3.0f, 0.3f, 1.0f));
    std::vector<std::unique_ptr<btCollisionObject>> triggers;
    for (int i = 0; i < TRIGGERS; ++i) {
        auto t = std::make_unique<btCollisionObject>();
        t->setCollisionShape(&triggerShape);
        t->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, static_cast<float>(i) * 3.0f + 1.5f, 0)));
        t->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        world.addCollisionObject(t.get());
        triggers.push_back(std::move(t));
    }

    using Clock = std::chrono::steady_clock;
    const auto begin = Clock::now();
    long long contacts = 0;
    for (long long s = 0; s < steps; ++s) {
        const float time = static_cast<float>(s) * STEP;
        // A shot every two seconds, as the ball leaves one sling for the next.
        if (s % 100 == 0) {
            const btTransform start(btQuaternion::getIdentity(), btVector3(0, -4, 0));
            ball.setWorldTransform(start);
            ball.setInterpolationWorldTransform(start);
            ballMotion.setWorldTransform(start);
            ball.setLinearVelocity(btVector3(0.3f, 24.0f, 0));
            ball.setAngularVelocity(btVector3(0, 0, 0));
        }
        for (int i = 0; i < MOVERS; ++i) {
            // Each swings within its own lane, as a floor's obstacles do.
            const float x = static_cast<float>(i % 6) * 2.0f - 5.0f + std::sin(time * 1.7f + static_cast<float>(i)) * 0.5f;
            motions[static_cast<std::size_t>(i)]->setWorldTransform(
                btTransform(btQuaternion(btVector3(0, 0, 1), time), btVector3(x, static_cast<float>(i / 6) * 3.0f, 0)));
        }
        world.stepSimulation(STEP, 0, STEP);
        contacts += dispatcher.getNumManifolds();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    const double perStepUs = steps > 0 ? seconds / static_cast<double>(steps) * 1e6 : 0.0;
    std::printf("{\"steps\":%lld,\"step_us\":%.2f,\"realtime_factor\":%.0f,\"manifolds\":%lld}\n", steps, perStepUs,
                seconds > 0.0 ? static_cast<double>(steps) * STEP / seconds : 0.0, contacts);
    for (auto& b : movers) world.removeRigidBody(b.get());
    for (auto& t : triggers) world.removeCollisionObject(t.get());
    world.removeRigidBody(&ball);
    return 0;
}
