#pragma once
// Bullet side of the physics layer: only engine/physics/*.cpp include this.
// Every enabled Collider has one Bullet collision object in play: a
// btRigidBody when it is the first collider on a node with a live RigidBody
// (kinematic or dynamic), otherwise a static btCollisionObject that follows
// its node. Objects are built once per kind and kept in the Bullet world:
// one out of play is parked (no user pointer, filter masks of zero, bounds far
// away, out of the step's lists), so pooled things come and go without
// allocating or costing the step anything. Pair rules (layers, triggers, who
// may touch whom) are decided each step by the dispatcher, so runtime changes
// of layers, triggers and the kinematic switch need no broadphase rebuild.

// Bullet's inline btBoxShape::getPlane trips GCC's -O3 uninitialised-use
// analysis once our box subclass emits its vtable here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <btBulletDynamicsCommon.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/Physics.h"

namespace engine {

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

// A box whose half extents can change in place (obstacles scale while alive).
ATTRIBUTE_ALIGNED16(class) ResizableBox : public btBoxShape {
public:
    BT_DECLARE_ALIGNED_ALLOCATOR();
    explicit ResizableBox(const btVector3& halfExtents) : btBoxShape(halfExtents) {}
    void SetHalfExtents(const btVector3& h) {
        btConvexInternalShape::setMargin(CONVEX_DISTANCE_MARGIN);
        setSafeMargin(h);
        m_implicitShapeDimensions = h - btVector3(getMargin(), getMargin(), getMargin());
    }
};

struct Collider::Impl {
    explicit Impl(Collider& c) : collider(&c) {}

    enum Kind { Static, Kinematic, Dynamic, KIND_COUNT };
    // One built Bullet object of a kind, in `home`'s Bullet world.
    struct Held {
        std::unique_ptr<btDefaultMotionState> motion;  // bodies only
        std::unique_ptr<btCollisionObject> object;
    };

    Collider* collider;
    PhysicsWorld* world = nullptr;  // set while registered
    PhysicsWorld* home = nullptr;   // the world whose Bullet world holds `held`
    std::unique_ptr<btConvexInternalShape> shape;
    std::array<Held, KIND_COUNT> held;
    btDefaultMotionState* motion = nullptr;  // of the object in play
    btCollisionObject* object = nullptr;     // in play; a btRigidBody when `body` is set
    RigidBody* body = nullptr;                  // the node's live body built on this collider
    const RigidBody* owner = nullptr;           // body on this node or above: its colliders never meet
    std::uint32_t id = 0;                       // new at every registration: stale pair records never match
    std::size_t slot = 0;                       // index in the world's collider list
    std::size_t homeSlot = 0;                   // index in the home world's list of kept objects
    int layer = 0;
    bool sphere = false;
    bool dynamic = false;  // body and not kinematic
    bool shapeDirty = true;
    bool poseDirty = false;  // a body's node pose must be re-read (centre changed)
    std::uint32_t syncedPose = 0;  // the node's PoseVersion when its pose last reached Bullet
    Vec3 builtScale{-1.0f};
    Vec3 preStepVelocity{0.0f};
    btTransform preStep = btTransform::getIdentity();  // a moving body's pose before the step
    Vec3 writtenPosition{0.0f};                     // node pose the world last gave a dynamic body
    Quat writtenRotation{1.0f, 0.0f, 0.0f, 0.0f};

    btRigidBody* Body() const { return body ? static_cast<btRigidBody*>(object) : nullptr; }
    // Offset of the shape from the node origin in world space.
    Vec3 WorldCenter(const Quat& rotation, const Vec3& scale) const { return rotation * (collider->center * scale); }
};

// Decides every step which broadphase pairs are tested and which get a
// response, so the rules follow runtime changes without rebuilding pairs.
class PairDispatcher final : public btCollisionDispatcher {
public:
    PairDispatcher(btCollisionConfiguration* config, PhysicsWorld::Impl& w) : btCollisionDispatcher(config), world(&w) {
        m_manifoldsPtr.reserve(1024);  // grown in play otherwise
    }
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;
    bool needsResponse(const btCollisionObject* a, const btCollisionObject* b) override;

private:
    PhysicsWorld::Impl* world;
};

// Bullet sizes its solver pools on first use, so the first pile-up of
// contacts (a burst ball's fragments) would allocate mid-play; these
// capacities cover that from the start.
class ContactSolver final : public btSequentialImpulseConstraintSolver {
public:
    ContactSolver() {
        m_tmpSolverBodyPool.reserve(64);
        m_tmpSolverContactConstraintPool.reserve(256);
        m_tmpSolverContactFrictionConstraintPool.reserve(512);
        m_tmpSolverContactRollingFrictionConstraintPool.reserve(64);
        m_orderTmpConstraintPool.reserve(256);
        m_orderFrictionConstraintPool.reserve(512);
    }
};

// Bullet frees the list of continuous-collision manifolds every step and
// grows it again on the next fast contact; this keeps its capacity instead.
// It also parks kept objects out of the step's loops.
ATTRIBUTE_ALIGNED16(class) DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    BT_DECLARE_ALIGNED_ALLOCATOR();
    DynamicsWorld(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s, btCollisionConfiguration* c)
        : btDiscreteDynamicsWorld(d, b, s, c) {
        m_predictiveManifolds.reserve(64);
    }

    // A parked object leaves the world's object lists (every per-object loop
    // of the step skips it) and its proxy leaves the broadphase's stage lists
    // (it never migrates between trees, which allocates a node each way).
    // Its proxy stays in the tree, far away with masks of zero, so coming back
    // allocates nothing. Park only an object whose proxy is in the moving set.
    void Park(btCollisionObject* o);
    void Restore(btCollisionObject* o);
    static bool IsParked(const btCollisionObject* o) { return o->getWorldArrayIndex() < 0; }

protected:
    void createPredictiveContacts(btScalar timeStep) override {
        for (int i = 0; i < m_predictiveManifolds.size(); ++i) m_dispatcher1->releaseManifold(m_predictiveManifolds[i]);
        m_predictiveManifolds.resize(0);
        if (m_nonStaticRigidBodies.size() > 0)
            createPredictiveContactsInternal(&m_nonStaticRigidBodies[0], m_nonStaticRigidBodies.size(), timeStep);
    }
};

// One new contact or overlap found by the step, dispatched after it.
struct ContactEvent {
    Collider::Impl* a = nullptr;
    Collider::Impl* b = nullptr;
    std::uint32_t idA = 0;
    std::uint32_t idB = 0;
    std::uint64_t key = 0;
    bool trigger = false;
    Vec3 velocityA{0.0f};
    Vec3 velocityB{0.0f};
    std::array<ContactPoint, Collision::MAX_CONTACTS> contacts{};  // as `a` sees them
    int contactCount = 0;
};

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld& w);

    static Collider::Impl* Of(const btCollisionObject* o) { return static_cast<Collider::Impl*>(o->getUserPointer()); }
    static std::uint64_t Key(std::uint32_t a, std::uint32_t b) {
        return a < b ? (std::uint64_t{a} << 32) | b : (std::uint64_t{b} << 32) | a;
    }

    void Register(Collider::Impl& c);
    void Unregister(Collider::Impl& c);
    // Puts the Bullet object of the right kind in play for a registered
    // collider, from its node: a kept one if there is one, else a new one.
    void Build(Collider::Impl& c);
    // Takes the object out of play and parks it; a dynamic body's velocity
    // goes back to its RigidBody.
    void Detach(Collider::Impl& c);
    // Removes and frees every object the collider keeps in this world.
    void Release(Collider::Impl& c);
    void Unpark(btCollisionObject* o);
    // Reads poses, scales and layers of everything the world does not move itself.
    void SyncFromNodes();
    void ApplyShape(Collider::Impl& c, const Vec3& lossyScale);
    void ConfigureBody(Collider::Impl& c);
    bool PairAllowed(const Collider::Impl& a, const Collider::Impl& b) const;
    bool Live(const Collider::Impl* c, std::uint32_t id) const { return c->world == self && c->id == id; }
    Vec3 VelocityOf(const Collider::Impl& c) const;
    void Collect();
    void Dispatch();
    ContactEvent* AddEvent(Collider::Impl& a, Collider::Impl& b, std::uint64_t key);

    PhysicsWorld* self;
    btDefaultCollisionConfiguration config;
    PairDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    ContactSolver solver;
    DynamicsWorld world;
    btSphereShape probeShape{1.0f};
    btCollisionObject probe;

    std::vector<Collider::Impl*> colliders;  // registration order: keeps stepping repeatable
    std::vector<Collider::Impl*> homed;      // every collider with objects kept here
    std::vector<btCollisionObject*> parked;  // kept objects out of play; user index 2 is the slot, 3 says moving body
    std::vector<std::uint64_t> touching;     // sorted pair keys touching after the last step
    std::vector<std::uint64_t> touchingNow;
    std::vector<ContactEvent> events;
    std::vector<Collider::Impl*> sweepHits;
    std::uint32_t nextId = 1;
    std::uint32_t parkings = 0;  // picks each parking's spot
    int dispatchDepth = 0;
};

}  // namespace engine
