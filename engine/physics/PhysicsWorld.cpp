/*
 * Runs the Bullet simulation for one scene and turns its contacts into enter callbacks. Step keeps
 * a fixed order: SyncFromNodes copies poses and shapes from the nodes, drag is applied, Bullet
 * takes one step, dynamic poses go back to the nodes, then Collect finds new pairs and Dispatch
 * tells the components. Build and Detach move a collider's Bullet object in and out of play, and
 * Detach parks it instead of freeing it. The user pointer leads from a Bullet object back to its
 * collider and is null while it is parked. Raycast and OverlapSphere sync first, so they see the
 * current nodes.
 */
#include <algorithm>
#include <cassert>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsImpl.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {


constexpr float MIN_EXTENT = 1e-4f;  // shapes scaled to nothing keep a sliver so Bullet stays finite
constexpr std::size_t EVENT_CAPACITY = 256;
constexpr std::size_t PAIR_CAPACITY = 1024;

float MaxComponent(const Vec3& v) { return std::max(v.x, std::max(v.y, v.z)); }

// The radius of the largest sphere inside the shape: sizes the continuous sweep.
float InnerRadius(const Collider::Impl& c) {
    const btConvexInternalShape& s = *c.shape;
    if (c.sphere) return static_cast<const btSphereShape&>(s).getRadius();
    const btVector3 h = static_cast<const btBoxShape&>(s).getHalfExtentsWithMargin();
    return std::min(h.x(), std::min(h.y(), h.z()));
}

template <typename Record>
void SendToNode(Node& node, Record&& send) {
    // Index loop: a callback may add components; disabled ones are skipped.
    for (std::size_t i = 0; i < node.ComponentCount(); ++i) {
        Component& component = node.ComponentAt(i);
        // Asked afresh for each component, since an earlier callback may have disabled a later
        // one.
        if (component.IsActiveAndEnabled()) send(component);
    }
}

// Collects every trigger a moving body's sweep passes through in one step.
struct TriggerSweep final : btCollisionWorld::ConvexResultCallback {
    TriggerSweep(PhysicsWorld::Impl& w, Collider::Impl& m) : world(&w), me(&m) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* other = PhysicsWorld::Impl::Of(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!other || other == me) return false;
        if (!me->collider->IsTrigger() && !other->collider->IsTrigger()) return false;  // solids: CCD does those
        return world->PairAllowed(*me, *other);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
        world->sweepHits.push_back(PhysicsWorld::Impl::Of(r.m_hitCollisionObject));
        return m_closestHitFraction;  // unchanged: keep every hit, not only the nearest
    }
    PhysicsWorld::Impl* world;
    Collider::Impl* me;
};

}  // namespace

// ---- pair rules -------------------------------------------------------------

bool PairDispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
    const Collider::Impl* ca = PhysicsWorld::Impl::Of(a);
    const Collider::Impl* cb = PhysicsWorld::Impl::Of(b);
    return ca && cb && world->PairAllowed(*ca, *cb);
}

// A response needs one side that can be pushed and no trigger on either side. Trigger pairs still
// pass needsCollision, so they get manifolds for Collect to read but no impulses.
bool PairDispatcher::needsResponse(const btCollisionObject* a, const btCollisionObject* b) {
    return a->hasContactResponse() && b->hasContactResponse() &&
           (!a->isStaticOrKinematicObject() || !b->isStaticOrKinematicObject()) && needsCollision(a, b);
}

// Shared by the dispatcher, Collect and the trigger sweep, so the three agree on who meets whom.
// It reads the current flags at each call and remembers nothing.
bool PhysicsWorld::Impl::PairAllowed(const Collider::Impl& a, const Collider::Impl& b) const {
    // Owner is null on both sides for two colliders without a body, so null is tested before
    // comparing; otherwise they would count as parts of one body and never meet.
    if (a.owner && a.owner == b.owner) return false;  // parts of one body
    if (!self->LayersCollide(a.layer, b.layer)) return false;
    const bool ta = a.collider->IsTrigger();
    const bool tb = b.collider->IsTrigger();
    if (!ta && !tb) return a.dynamic || b.dynamic;  // static and kinematic things pass through each other
    // Two triggers need a body on one side, and a kinematic one is enough, where the solid rule
    // above asks for a dynamic one.
    if (ta && tb) return a.body || b.body;
    return true;  // a trigger overlaps any solid, even one moved by code
}

// ---- world ------------------------------------------------------------------

PhysicsWorld::Impl::Impl(PhysicsWorld& w)
    : self(&w), dispatcher(&config, *this), world(&dispatcher, &broadphase, &solver, &config) {
    probe.setCollisionShape(&probeShape);
    touching.reserve(PAIR_CAPACITY);
    touchingNow.reserve(PAIR_CAPACITY);
    events.reserve(EVENT_CAPACITY);
    sweepHits.reserve(64);
    colliders.reserve(256);
    homed.reserve(256);
    parked.reserve(256);
}

PhysicsWorld::PhysicsWorld() : impl(std::make_unique<Impl>(*this)) {
    layerMatrix.fill(0xFFFFFFFFu);
    impl->world.setGravity(ToBt(gravity));
    // Bounds of objects in play only (all of them are kept active); parked ones stay parked.
    impl->world.setForceUpdateAllAabbs(false);
}

PhysicsWorld::~PhysicsWorld() {
    // Colliders outlive the world in some teardowns: leave them unregistered.
    for (Collider::Impl* c : impl->colliders) {
        // Detach, unlike Unregister, leaves the collider list alone, so the loop can run over it.
        // It also hands a dynamic body's velocity back and clears bound.
        impl->Detach(*c);
        c->world = nullptr;
    }
    // The Bullet objects belong to the colliders and not to this world, so they are taken out of
    // Bullet here, while the world they sit in still exists. Release pops its entry from homed,
    // which ends the loop below.
    impl->colliders.clear();
    while (!impl->homed.empty()) impl->Release(*impl->homed.back());
}

void PhysicsWorld::SetGravity(const Vec3& g) {
    if (!IsFinite(g)) {
        LogWarning("PhysicsWorld::SetGravity: refused a NaN or infinite value; the old gravity stays");
        return;
    }
    gravity = g;
    impl->world.setGravity(ToBt(g));  // bodies without gravity carry a flag that keeps theirs at zero
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        LogError("SetLayerCollision: layers must be 0-31, got {} and {}", a, b);
        return;
    }
    const auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b);
    // Both rows are written to keep the matrix symmetric: turning off 3 and 5 clears bit 5 of row
    // 3 and bit 3 of row 5. LayersCollide reads one row, so the order of its arguments does not
    // matter.
    if (collide) {
        layerMatrix[ua] |= 1u << ub;
        layerMatrix[ub] |= 1u << ua;
    } else {
        layerMatrix[ua] &= ~(1u << ub);
        layerMatrix[ub] &= ~(1u << ua);
    }
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (layerMatrix[static_cast<std::size_t>(a)] >> b) & 1u;
}

// ---- registration -----------------------------------------------------------

void PhysicsWorld::Impl::Register(Collider::Impl& c) {
    assert(!c.world && "collider registered twice");
    if (c.home && c.home != self) c.home->GetImpl().Release(c);  // moved to another scene's world
    c.world = self;
    // A new id at each registration makes pair keys and queued events of an earlier one go stale,
    // so a collider switched off and on again can report the same contact anew.
    c.id = nextId++;
    c.slot = colliders.size();
    colliders.push_back(&c);
    Build(c);
}

void PhysicsWorld::Impl::Unregister(Collider::Impl& c) {
    if (c.world != self) return;
    Detach(c);
    Collider::Impl* last = colliders.back();
    // The last entry fills the gap, so removal costs the same for any list size. When c is itself
    // the last one, it just overwrites itself before the pop.
    colliders[c.slot] = last;
    last->slot = c.slot;
    colliders.pop_back();
    c.world = nullptr;
}

namespace {

// Parked bounds: far outside play, so bringing an object back is a teleport
// and the broadphase pairs it with whatever it then overlaps. Each parking
// takes a scattered spot of its own: boxes all on one spot chain the tree
// into a list as deep as the parked objects are many.
constexpr float PARK_ORIGIN = 1e8f;
constexpr float PARK_CELL = 64.0f;  // well above the float step out there (8)
constexpr float PARK_SIZE = 16.0f;

void ParkBounds(std::uint32_t parking, btVector3& min, btVector3& max) {
    std::uint32_t h = parking * 0x9E3779B9u;  // mixed so that successive parkings land far apart
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    // Ten bits of the hash per axis pick one of 1024 cells, so a coordinate runs from 1e8 to 1e8 +
    // 1023 * 64 = 1e8 + 65472. Parking 0 hashes to 0 and lands in the first cell on each axis.
    auto axis = [h](int shift) { return PARK_ORIGIN + static_cast<float>((h >> shift) & 1023u) * PARK_CELL; };
    min = btVector3(axis(0), axis(10), axis(20));
    max = min + btVector3(PARK_SIZE, PARK_SIZE, PARK_SIZE);
}

}  // namespace

void PhysicsWorld::Impl::Detach(Collider::Impl& c) {
    if (!c.object) return;
    btCollisionObject* o = c.object;
    if (RigidBody* rb = c.body) {
        btRigidBody* b = c.Body();
        // A kinematic body's velocity comes from its scripted motion, so saving it would overwrite
        // the pending value that waits for a dynamic body.
        if (c.dynamic) {
            rb->pendingVelocity = FromBt(b->getLinearVelocity());
            rb->pendingAngular = FromBt(b->getAngularVelocity());
        }
        rb->bound = nullptr;
        // The object is kept and used again, so no motion or force may be left in it.
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
        b->clearForces();
    }
    btBroadphaseProxy* proxy = o->getBroadphaseHandle();
    // The masks go to zero before the bounds move, so the broadphase makes no new pairs at the
    // parking spot. The old pairs are then cleaned out together with their contacts.
    proxy->m_collisionFilterGroup = 0;
    proxy->m_collisionFilterMask = 0;
    broadphase.getOverlappingPairCache()->cleanProxyFromPairs(proxy, &dispatcher);
    btVector3 parkMin, parkMax;
    ParkBounds(parkings++, parkMin, parkMax);
    // setAabb also files the proxy in the broadphase's moving set, which Park asserts, so it has
    // to come before Park.
    broadphase.setAabb(proxy, parkMin, parkMax, &dispatcher);
    o->setUserPointer(nullptr);
    o->forceActivationState(DISABLE_SIMULATION);
    world.Park(o);
    o->setUserIndex2(static_cast<int>(parked.size()));
    parked.push_back(o);
    c.object = nullptr;
    c.motion = nullptr;
    c.body = nullptr;
    c.dynamic = false;
}

namespace {

// The broadphase's stage lists, doubly linked through the proxies.
void StageListRemove(btDbvtProxy* p, btDbvtProxy*& root) {
    if (p->links[0]) p->links[0]->links[1] = p->links[1];
    else root = p->links[1];
    if (p->links[1]) p->links[1]->links[0] = p->links[0];
    p->links[0] = p->links[1] = nullptr;
}

void StageListAppend(btDbvtProxy* p, btDbvtProxy*& root) {
    p->links[0] = nullptr;
    p->links[1] = root;
    if (root) root->links[0] = p;
    root = p;
}

}  // namespace

void DynamicsWorld::Park(btCollisionObject* o) {
    if (IsParked(o)) return;
    auto& bp = static_cast<btDbvtBroadphase&>(*getBroadphase());
    auto* proxy = static_cast<btDbvtProxy*>(o->getBroadphaseHandle());
    assert(proxy->stage != btDbvtBroadphase::STAGECOUNT && "parked from the still set");
    StageListRemove(proxy, bp.m_stageRoots[proxy->stage]);
    // Swaps the object with the last one and pops it; the world array index must match the
    // position in the list, so the object moved into the gap is renumbered.
    const int slot = o->getWorldArrayIndex();
    const int last = m_collisionObjects.size() - 1;
    m_collisionObjects.swap(slot, last);
    m_collisionObjects[slot]->setWorldArrayIndex(slot);
    m_collisionObjects.pop_back();
    // Set after the renumbering: when the object was itself at the end of the array, the line
    // above wrote its old slot back. A negative index is what IsParked tests.
    o->setWorldArrayIndex(-1);
    int moving = 0;
    if (btRigidBody* b = btRigidBody::upcast(o)) {
        // findLinearSearch returns the size of the array when nothing is found. Kinematic bodies
        // end there, because their mass of zero makes Bullet file them as static.
        const int i = m_nonStaticRigidBodies.findLinearSearch(b);
        if (i < m_nonStaticRigidBodies.size()) {
            m_nonStaticRigidBodies.removeAtIndex(i);
            moving = 1;
        }
    }
    o->setUserIndex3(moving);
}

void DynamicsWorld::Restore(btCollisionObject* o) {
    if (!IsParked(o)) return;
    auto& bp = static_cast<btDbvtBroadphase&>(*getBroadphase());
    auto* proxy = static_cast<btDbvtProxy*>(o->getBroadphaseHandle());
    proxy->stage = bp.m_stageCurrent;
    StageListAppend(proxy, bp.m_stageRoots[proxy->stage]);
    o->setWorldArrayIndex(m_collisionObjects.size());
    m_collisionObjects.push_back(o);
    if (o->getUserIndex3() == 1) m_nonStaticRigidBodies.push_back(static_cast<btRigidBody*>(o));
    o->setUserIndex3(0);
}

void PhysicsWorld::Impl::Unpark(btCollisionObject* o) {
    const int slot = o->getUserIndex2();
    // An object that is not parked has no valid slot, or another object sits there, and it is left
    // alone.
    if (slot < 0 || static_cast<std::size_t>(slot) >= parked.size() || parked[static_cast<std::size_t>(slot)] != o) return;
    btCollisionObject* last = parked.back();
    parked[static_cast<std::size_t>(slot)] = last;
    last->setUserIndex2(slot);
    parked.pop_back();
    o->setUserIndex2(-1);
}

void PhysicsWorld::Impl::Release(Collider::Impl& c) {
    if (c.home != self) return;
    if (c.world == self) Detach(c);
    for (Collider::Impl::Held& h : c.held) {
        if (h.object) {
            Unpark(h.object.get());
            // Bullet removes an object through its world array index and unlinks its proxy from
            // the stage lists, so a parked one has to rejoin both before it can be removed.
            if (DynamicsWorld::IsParked(h.object.get())) world.Restore(h.object.get());
            world.removeCollisionObject(h.object.get());
        }
        h.object.reset();
        h.motion.reset();
    }
    Collider::Impl* last = homed.back();
    homed[c.homeSlot] = last;
    last->homeSlot = c.homeSlot;
    homed.pop_back();
    c.home = nullptr;
}

// Starts with Detach, which saves a dynamic body's velocity, so Build can run again after a change
// of kind. Each kind has its own object in held, made at its first use and brought back from
// parking later. A reused object therefore gets its pose, flags and user pointer written afresh,
// as a new one does.
void PhysicsWorld::Impl::Build(Collider::Impl& c) {
    Detach(c);
    Collider& collider = *c.collider;
    Node& node = collider.GetNode();
    RigidBody* rb = node.GetComponent<RigidBody>();
    // Only the first collider on the node carries the body; further ones are built as static
    // objects that follow the node.
    const bool useBody = rb && rb->live && node.GetComponent<Collider>() == &collider;
    c.owner = node.GetComponentInParent<RigidBody>();
    c.layer = node.Layer();
    if (!c.shape) {
        c.sphere = dynamic_cast<SphereCollider*>(&collider) != nullptr;
        if (c.sphere) c.shape = std::make_unique<btSphereShape>(0.5f);
        else c.shape = std::make_unique<ResizableBox>(btVector3(0.5f, 0.5f, 0.5f));
        c.shapeDirty = true;
    }
    if (!c.home) {
        c.home = self;
        c.homeSlot = homed.size();
        homed.push_back(&c);
    }
    const Vec3 scale = node.LossyScale();
    const Vec3 position = node.Position();
    const Quat rotation = node.Rotation();
    c.shapeDirty = true;
    // Comes before the pose, which needs the builtScale set here. No object is in play yet, so
    // ApplyShape does not try to configure a body.
    ApplyShape(c, scale);
    const btTransform pose(ToBt(rotation), ToBt(position + c.WorldCenter(rotation, c.builtScale)));
    const auto kind = !useBody ? Collider::Impl::Static
                      : rb->isKinematic ? Collider::Impl::Kinematic
                                        : Collider::Impl::Dynamic;
    Collider::Impl::Held& h = c.held[kind];
    const bool fresh = !h.object;

    if (useBody) {
        // A body drives one Bullet object at a time. The collider it was bound to gives it up
        // here, velocity included, and is built again as static at the next sync.
        if (rb->bound && rb->bound != &collider) Detach(*rb->bound->impl);
        // The mass must be right before the body joins the world: Bullet files
        // a body as static or moving when it is added, so each kind keeps its own.
        const float mass = rb->isKinematic ? 0.0f : std::max(rb->mass, 1e-6f);
        if (fresh) {
            h.motion = std::make_unique<btDefaultMotionState>(pose);
            btVector3 inertia(0, 0, 0);
            if (mass > 0.0f) c.shape->calculateLocalInertia(mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(mass, h.motion.get(), c.shape.get(), inertia);
            info.m_friction = 0.6f;  // damping is ours (drag), restitution stays 0
            h.object = std::make_unique<btRigidBody>(info);
        }
        c.motion = h.motion.get();
        c.object = h.object.get();
        c.body = rb;
        c.dynamic = !rb->isKinematic;
        rb->bound = &collider;
        btRigidBody* b = c.Body();
        // A kept object may have been parked as a trigger, so the bit is cleared first and then
        // set from the collider's current state.
        int flags = b->getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
        if (rb->isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        if (collider.IsTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        b->setCollisionFlags(flags);
        c.motion->setWorldTransform(pose);
        b->setWorldTransform(pose);
        // The interpolation pose and velocities are reset along with the pose, so that Bullet
        // derives no speed from the jump between the old place and the new one.
        b->setInterpolationWorldTransform(pose);
        b->setInterpolationLinearVelocity(btVector3(0, 0, 0));
        b->setInterpolationAngularVelocity(btVector3(0, 0, 0));
        b->setHitFraction(1.0f);
        if (fresh) world.addRigidBody(b, -1, -1);
        ConfigureBody(c);
        if (c.dynamic) {
            b->setLinearVelocity(ToBt(rb->pendingVelocity));
            b->setAngularVelocity(ToBt(rb->pendingAngular));
        }
        c.writtenPosition = position;
        c.writtenRotation = rotation;
        c.preStep = pose;
    } else {
        if (fresh) {
            h.object = std::make_unique<btCollisionObject>();
            h.object->setCollisionShape(c.shape.get());
        }
        c.object = h.object.get();
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (collider.IsTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        c.object->setCollisionFlags(flags);
        c.object->setWorldTransform(pose);
        c.object->setInterpolationWorldTransform(pose);
        if (fresh) world.addCollisionObject(c.object, -1, -1);
    }
    c.object->setUserPointer(&c);
    c.object->forceActivationState(DISABLE_DEACTIVATION);
    if (!fresh) {
        Unpark(c.object);
        world.Restore(c.object);
        btBroadphaseProxy* proxy = c.object->getBroadphaseHandle();
        // Opened before the bounds update, because the broadphase checks the masks when it makes
        // pairs and would refuse them while they are zero.
        proxy->m_collisionFilterGroup = -1;
        proxy->m_collisionFilterMask = -1;
        world.updateSingleAabb(c.object);  // back from the parking spot: finds its pairs now
    }
    c.poseDirty = false;
    c.syncedPose = node.PoseVersion();
}

void PhysicsWorld::Impl::ApplyShape(Collider::Impl& c, const Vec3& lossyScale) {
    const Vec3 s = glm::abs(lossyScale);
    if (!c.shapeDirty && s == c.builtScale) return;
    if (c.sphere) {
        // A radius of 0.5 under a scale of (1, -3, 2) gives 0.5 * 3 = 1.5; a radius of zero or
        // less ends at MIN_EXTENT.
        const float r = std::max(static_cast<SphereCollider*>(c.collider)->Radius() * MaxComponent(s), MIN_EXTENT);
        static_cast<btSphereShape&>(*c.shape).setUnscaledRadius(r);
    } else {
        const Vec3 h = glm::max(static_cast<BoxCollider*>(c.collider)->Size() * 0.5f * s, Vec3(MIN_EXTENT));
        static_cast<ResizableBox&>(*c.shape).SetHalfExtents(ToBt(h));
    }
    c.builtScale = s;
    c.shapeDirty = false;
    if (c.object && c.body) ConfigureBody(c);  // inertia and sweep radius follow the shape
}

// Writes mass, gravity, constraints and sweep settings afresh from the RigidBody, so it can run
// after any of them has changed. It reads c.body unchecked: a body must be in play.
void PhysicsWorld::Impl::ConfigureBody(Collider::Impl& c) {
    btRigidBody* b = c.Body();
    const RigidBody& rb = *c.body;
    if (c.dynamic) {
        const float mass = std::max(rb.mass, 1e-6f);
        btVector3 inertia(0, 0, 0);
        c.shape->calculateLocalInertia(mass, inertia);
        b->setMassProps(mass, inertia);
    } else {
        b->setMassProps(0.0f, btVector3(0, 0, 0));
    }
    b->updateInertiaTensor();
    int flags = b->getFlags();
    if (rb.useGravity) flags &= ~BT_DISABLE_WORLD_GRAVITY;
    else flags |= BT_DISABLE_WORLD_GRAVITY;
    b->setFlags(flags);
    b->setGravity(rb.useGravity ? ToBt(self->gravity) : btVector3(0, 0, 0));
    const std::uint32_t k = rb.constraints;
    b->setLinearFactor(btVector3(k & FreezePositionX ? 0.0f : 1.0f, k & FreezePositionY ? 0.0f : 1.0f,
                                 k & FreezePositionZ ? 0.0f : 1.0f));
    b->setAngularFactor(btVector3(k & FreezeRotationX ? 0.0f : 1.0f, k & FreezeRotationY ? 0.0f : 1.0f,
                                  k & FreezeRotationZ ? 0.0f : 1.0f));
    if (rb.continuous && c.dynamic) {
        const float inner = InnerRadius(c);
        // The sweep starts once a step moves the body further than half the inner radius. For a
        // box with sides of 1 the inner radius is 0.5, the threshold 0.25 and the swept radius
        // 0.45.
        b->setCcdMotionThreshold(inner * 0.5f);
        // A little smaller than the shape: the body sinks in slightly, so the
        // contact found by the sweep carries on into the ordinary contact.
        b->setCcdSweptSphereRadius(inner * 0.9f);
    } else {
        b->setCcdMotionThreshold(0.0f);
        b->setCcdSweptSphereRadius(0.0f);
    }
}

// ---- stepping ---------------------------------------------------------------

void PhysicsWorld::Impl::SyncFromNodes() {
    // Index loop: Build may run for colliders whose body went away.
    for (std::size_t i = 0; i < colliders.size(); ++i) {
        Collider::Impl& c = *colliders[i];
        // The object is missing when a destroyed RigidBody took it away or when its body moved to
        // another collider; it is built again here.
        if (!c.object) Build(c);
        Node& node = c.collider->GetNode();
        c.layer = node.Layer();
        if (c.dynamic) {
            btRigidBody* b = c.Body();
            const Vec3 position = node.Position();
            const Quat rotation = node.Rotation();
            ApplyShape(c, node.LossyScale());
            // Compared with what the world itself last wrote: if both are equal, no code has moved
            // the node since, and the body keeps its simulated pose.
            if (c.poseDirty || position != c.writtenPosition || rotation != c.writtenRotation) {
                // Moved by code: teleport, as SetPosition does.
                const btTransform pose(ToBt(rotation), ToBt(position + c.WorldCenter(rotation, c.builtScale)));
                b->setWorldTransform(pose);
                b->setInterpolationWorldTransform(pose);
                c.motion->setWorldTransform(pose);
                world.updateSingleAabb(b);  // a sleeping body's bounds are not refreshed by the step
                c.writtenPosition = position;
                c.writtenRotation = rotation;
                c.poseDirty = false;
            }
            const int state = b->getActivationState();
            // In these two states Bullet may count the body down to sleep, for instance after an
            // awake neighbour has woken it. It is held awake again here, while a body put to sleep
            // by Sleep keeps its state.
            if (state == ACTIVE_TAG || state == WANTS_DEACTIVATION) b->forceActivationState(DISABLE_DEACTIVATION);
            continue;
        }
        // Only what moved: a kinematic body left alone keeps its motion
        // state, from which Bullet derives a velocity of zero.
        const std::uint32_t version = node.PoseVersion();
        if (version == c.syncedPose && !c.shapeDirty && !c.poseDirty) continue;
        const Vec3 position = node.Position();
        const Quat& rotation = node.Rotation();
        ApplyShape(c, node.LossyScale());
        const btTransform pose(ToBt(rotation), ToBt(position + c.WorldCenter(rotation, c.builtScale)));
        c.object->setWorldTransform(pose);
        if (c.body) c.motion->setWorldTransform(pose);  // kinematic: Bullet derives its velocity from this
        c.syncedPose = version;
        c.poseDirty = false;
    }
}

Vec3 PhysicsWorld::Impl::VelocityOf(const Collider::Impl& c) const {
    if (c.dynamic) return c.preStepVelocity;
    if (c.body) return FromBt(c.Body()->getLinearVelocity());
    return Vec3(0.0f);  // moved by code: no velocity of its own
}

// Returns the event already made for this key, if there is one, so a pair is reported once per
// step. The pointer lasts only until the next call, which may move the vector's storage.
ContactEvent* PhysicsWorld::Impl::AddEvent(Collider::Impl& a, Collider::Impl& b, std::uint64_t key) {
    for (ContactEvent& e : events)
        if (e.key == key) return &e;
    ContactEvent& e = events.emplace_back();
    e.a = &a;
    e.b = &b;
    e.idA = a.id;
    e.idB = b.id;
    e.key = key;
    e.trigger = a.collider->IsTrigger() || b.collider->IsTrigger();
    e.velocityA = VelocityOf(a);
    e.velocityB = VelocityOf(b);
    return &e;
}

// Compares the pairs touching now with those of the last step. The list of the last step is
// sorted, so a binary search tells whether a pair is new. With ids 7 and 3 the key holds 3 in its
// high half and 7 in its low half, whichever side comes first.
void PhysicsWorld::Impl::Collect() {
    touchingNow.clear();
    events.clear();
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        Collider::Impl* a = Of(m->getBody0());
        Collider::Impl* b = Of(m->getBody1());
        if (!a || !b || !PairAllowed(*a, *b)) continue;
        // A point counts when the shapes overlap, or when the solver had to
        // push (a predictive contact of the continuous sweep).
        bool touches = false;
        for (int p = 0; p < m->getNumContacts(); ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            if (pt.getDistance() <= 0.0f || pt.getAppliedImpulse() > 0.0f) touches = true;
        }
        if (!touches) continue;
        const std::uint64_t key = Key(a->id, b->id);
        // Listed even when the pair is not new, or it would count as new again at the next step.
        touchingNow.push_back(key);
        if (std::binary_search(touching.begin(), touching.end(), key)) continue;
        // With continuous collision one pair can own two manifolds: one event.
        ContactEvent* e = AddEvent(*a, *b, key);
        // The event may come from an earlier manifold with the two sides swapped; the normals are
        // then turned, so that they are stored as e->a sees them.
        const float flip = e->a == a ? 1.0f : -1.0f;
        for (int p = 0; p < m->getNumContacts() && e->contactCount < Collision::MAX_CONTACTS; ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            if (pt.getDistance() > 0.0f && pt.getAppliedImpulse() <= 0.0f) continue;
            ContactPoint& cp = e->contacts[static_cast<std::size_t>(e->contactCount++)];
            cp.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            cp.normal = FromBt(pt.m_normalWorldOnB) * flip;  // Bullet's normal points from B towards A
            cp.separation = pt.getDistance();
        }
    }
    // Fast bodies can cross a thin trigger within one step; Bullet's sweep
    // ignores triggers, so sweep against them here.
    for (Collider::Impl* c : colliders) {
        if (!c->dynamic || !c->body->continuous) continue;
        const btTransform& to = c->object->getWorldTransform();
        const btScalar threshold = c->Body()->getCcdSquareMotionThreshold();
        // Both sides are squared: with an inner radius of 0.5 the threshold is 0.25 * 0.25 =
        // 0.0625, and a body that moved 0.25 or less is left to the ordinary overlap test.
        if ((to.getOrigin() - c->preStep.getOrigin()).length2() <= threshold) continue;
        sweepHits.clear();
        TriggerSweep sweep(*this, *c);
        btTransform end(c->preStep.getBasis(), to.getOrigin());
        world.convexSweepTest(c->shape.get(), c->preStep, end, sweep);
        for (Collider::Impl* other : sweepHits) {
            const std::uint64_t key = Key(c->id, other->id);
            // An overlap that also has a manifold puts its key in twice. The unique below removes
            // the copy, and AddEvent returns the event that is already there.
            touchingNow.push_back(key);
            if (!std::binary_search(touching.begin(), touching.end(), key)) AddEvent(*c, *other, key);
        }
    }
    std::sort(touchingNow.begin(), touchingNow.end());
    touchingNow.erase(std::unique(touchingNow.begin(), touchingNow.end()), touchingNow.end());
    touching.swap(touchingNow);
}

void PhysicsWorld::Impl::Dispatch() {
    // Step refuses to run while this is above zero, because its Collect would clear and refill
    // events under the loop.
    ++dispatchDepth;
    // Callbacks may disable colliders, deactivate nodes or move bodies: each
    // side is checked before it is told, and an event whose collider has left
    // the world since the step is dropped.
    for (std::size_t i = 0; i < events.size(); ++i) {
        const ContactEvent e = events[i];
        if (!Live(e.a, e.idA) || !Live(e.b, e.idB)) continue;
        if (e.trigger) {
            SendToNode(e.a->collider->GetNode(), [&](Component& x) {
                if (Live(e.a, e.idA)) x.OnTriggerEnter(*e.b->collider);
            });
            SendToNode(e.b->collider->GetNode(), [&](Component& x) {
                if (Live(e.b, e.idB)) x.OnTriggerEnter(*e.a->collider);
            });
            continue;
        }
        Collision record;
        // Builds the view of one side: velocity is mine minus theirs, and sign turns the normals.
        // If a moves at (3, 0, 0) and b is still, a is told (3, 0, 0) and b is told (-3, 0, 0).
        auto fill = [&record, &e](const Collider::Impl& other, const Vec3& mine, const Vec3& theirs, float sign) {
            record.collider = other.collider;
            record.node = &other.collider->GetNode();
            record.rigidbody = other.collider->AttachedRigidbody();
            record.layer = record.node->Layer();
            record.relativeVelocity = mine - theirs;
            record.contactCount = e.contactCount;
            for (std::size_t p = 0; p < static_cast<std::size_t>(e.contactCount); ++p) {
                record.contacts[p] = e.contacts[p];
                record.contacts[p].normal *= sign;
            }
        };
        fill(*e.b, e.velocityA, e.velocityB, 1.0f);
        SendToNode(e.a->collider->GetNode(), [&](Component& x) {
            if (Live(e.a, e.idA)) x.OnCollisionEnter(record);
        });
        fill(*e.a, e.velocityB, e.velocityA, -1.0f);
        SendToNode(e.b->collider->GetNode(), [&](Component& x) {
            if (Live(e.b, e.idB)) x.OnCollisionEnter(record);
        });
    }
    --dispatchDepth;
    events.clear();
}

PhysicsWorld::Census PhysicsWorld::Count() const {
    Census c;
    c.objects = impl->world.getNumCollisionObjects();
    c.parked = static_cast<int>(impl->parked.size());
    c.pairs = impl->broadphase.getOverlappingPairCache()->getNumOverlappingPairs();
    c.manifolds = impl->dispatcher.getNumManifolds();
    for (const btDbvt& tree : impl->broadphase.m_sets) {
        c.leaves += tree.m_leaves;
        c.depth = std::max(c.depth, btDbvt::maxdepth(tree.m_root));
    }
    return c;
}

void PhysicsWorld::Step(float dt) {
    Impl& w = *impl;
    if (dt <= 0.0f) return;
    if (w.dispatchDepth > 0) {
        LogError("PhysicsWorld::Step called from a contact callback: ignored");
        assert(false && "do not step the world from OnCollisionEnter / OnTriggerEnter");
        return;
    }
    w.SyncFromNodes();
    for (Collider::Impl* c : w.colliders) {
        if (!c->dynamic) continue;
        btRigidBody* b = c->Body();
        const RigidBody& rb = *c->body;
        // Dividing keeps the factor between 0 and 1 for any positive drag: with drag 2 and dt 0.02
        // it is 1 / 1.04, so a speed of 10 becomes about 9.62.
        if (rb.drag > 0.0f) b->setLinearVelocity(b->getLinearVelocity() * (1.0f / (1.0f + rb.drag * dt)));
        if (rb.angularDrag > 0.0f)
            b->setAngularVelocity(b->getAngularVelocity() * (1.0f / (1.0f + rb.angularDrag * dt)));
        // Taken after drag and before Bullet steps: VelocityOf reports this velocity in the
        // events, and Collect starts its trigger sweep at preStep.
        c->preStepVelocity = FromBt(b->getLinearVelocity());
        c->preStep = b->getWorldTransform();
    }
    // One substep of exactly dt: the fixed step is the simulation step.
    w.world.stepSimulation(dt, 0, dt);
    for (Collider::Impl* c : w.colliders) {
        if (!c->dynamic) continue;
        const btTransform& t = c->object->getWorldTransform();
        const Quat rotation = FromBt(t.getRotation());
        Node& node = c->collider->GetNode();
        // The Bullet pose sits at the centre of the shape, so the rotated offset is taken off to
        // get the node's origin.
        node.SetPosition(FromBt(t.getOrigin()) - c->WorldCenter(rotation, c->builtScale));
        node.SetRotation(rotation);
        c->writtenPosition = node.Position();  // as read back, so the next sync sees no move
        c->writtenRotation = node.Rotation();
    }
    // Collect finishes before Dispatch starts, so callbacks that move bodies or disable colliders
    // cannot change the manifolds while they are being read.
    w.Collect();
    w.Dispatch();
}

// ---- queries ----------------------------------------------------------------

namespace {

struct RayFilter final : btCollisionWorld::ClosestRayResultCallback {
    RayFilter(const btVector3& from, const btVector3& to, std::uint32_t m)
        : ClosestRayResultCallback(from, to), mask(m) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* c = PhysicsWorld::Impl::Of(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return c && !c->collider->IsTrigger() && ((mask >> c->layer) & 1u);
    }
    std::uint32_t mask;
};

struct SphereFilter final : btCollisionWorld::ContactResultCallback {
    SphereFilter(const btCollisionObject& p, std::vector<Collider*>& o, std::uint32_t m, bool t)
        : probe(&p), out(&o), first(o.size()), mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == probe) return false;
        const auto* c = PhysicsWorld::Impl::Of(o);
        return c && (triggers || !c->collider->IsTrigger()) && ((mask >> c->layer) & 1u);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // Bullet can report points that are close but still apart; those do not count as an
        // overlap.
        if (cp.getDistance() > 0.0f) return 0;
        const btCollisionObject* o = w0->getCollisionObject() == probe ? w1->getCollisionObject() : w0->getCollisionObject();
        Collider* c = PhysicsWorld::Impl::Of(o)->collider;
        // One collider can yield several points, so it is added once. The search starts at first,
        // so entries the caller already had neither change nor hide a new hit.
        if (std::find(out->begin() + static_cast<std::ptrdiff_t>(first), out->end(), c) == out->end()) out->push_back(c);
        return 0;
    }
    const btCollisionObject* probe;
    std::vector<Collider*>* out;
    std::size_t first;
    std::uint32_t mask;
    bool triggers;
};

}  // namespace

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                           std::uint32_t layerMask) const {
    const float length = glm::length(direction);
    // The negated comparisons also turn away a NaN length or distance, which a plain test for zero
    // or less would let through.
    if (!(length > 0.0f) || !(maxDistance > 0.0f) || !IsFinite(origin) || !IsFinite(direction)) return false;
    Impl& w = *impl;
    w.SyncFromNodes();
    // SyncFromNodes may write transforms without their bounds, and the ray test walks the bounds,
    // so they are refreshed before it.
    w.world.updateAabbs();
    // The cap also turns an infinite maxDistance into a finite end point.
    const Vec3 to = origin + direction / length * std::min(maxDistance, 1e6f);
    RayFilter ray(ToBt(origin), ToBt(to), layerMask);
    w.world.rayTest(ray.m_rayFromWorld, ray.m_rayToWorld, ray);
    if (!ray.hasHit()) return false;
    hit.collider = Impl::Of(ray.m_collisionObject)->collider;
    hit.point = FromBt(ray.m_hitPointWorld);
    hit.normal = glm::normalize(FromBt(ray.m_hitNormalWorld));
    // The fraction runs along the capped ray: a hit at 0.2 of a ray of length 50 gives a distance
    // of 10. On a miss hit is left untouched.
    hit.distance = ray.m_closestHitFraction * glm::length(to - origin);
    return true;
}

void PhysicsWorld::OverlapSphere(const Vec3& centre, float radius, std::vector<Collider*>& out, std::uint32_t layerMask,
                                 bool includeTriggers) const {
    if (!(radius > 0.0f) || !IsFinite(centre)) return;
    Impl& w = *impl;
    w.SyncFromNodes();
    w.world.updateAabbs();
    // The query reuses the world's one probe although it is const, so two of them may not run at
    // the same time.
    w.probeShape.setUnscaledRadius(radius);
    w.probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
    SphereFilter filter(w.probe, out, layerMask, includeTriggers);
    w.world.contactTest(&w.probe, filter);
}

}  // namespace engine
