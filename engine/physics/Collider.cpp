/*
 * Connects the collider and rigid body components to the Bullet world of their scene. Setters
 * store a value, then either mark the collider dirty for the world's next sync or pass the change
 * to the Bullet body at once. A collider registers with the world when enabled, and the world
 * decides there whether it becomes a static object or the body of the RigidBody on its node. While
 * bound is null no Bullet body exists, so velocities gather in pendingVelocity and pendingAngular
 * until Build hands them over.
 */
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsImpl.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
// A NaN or an infinity reaching Bullet poisons the whole world (every body it
// touches turns NaN), so each setter refuses one, keeps its old value, and
// says where it came from.
bool Refused(const Component& c, const char* setter, bool finite) {
    if (finite) return false;
    LogWarning("{} on '{}': refused a NaN or infinite value; the old value stays", setter, c.GetNode().Name());
    return true;
}
bool Finite(const Quat& q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }
}  // namespace

// ---- colliders --------------------------------------------------------------

Collider::Collider() : impl(std::make_unique<Impl>(*this)) {}

// Unregister runs first so that the world's collider list drops its pointer. Release then takes
// the kept objects out of Bullet before impl, and with it the shape they point at, is freed.
Collider::~Collider() {
    if (impl->world) impl->world->GetImpl().Unregister(*impl);
    if (impl->home) impl->home->GetImpl().Release(*impl);
}

void Collider::OnEnable() {
    if (impl->world) return;
    if (PhysicsWorld* w = GetNode().GetScene().Physics()) w->GetImpl().Register(*impl);
}

// Only parks the Bullet object: home and held stay, so enabling again in the same world reuses it.
void Collider::OnDisable() {
    if (impl->world) impl->world->GetImpl().Unregister(*impl);
}

void Collider::OnDestroy() { OnDisable(); }

void Collider::SetTrigger(bool value) {
    isTrigger = value;
    if (!impl->object) return;
    int flags = impl->object->getCollisionFlags();
    if (value) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    else flags &= ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    impl->object->setCollisionFlags(flags);
}

void Collider::SetCenter(const Vec3& value) {
    if (Refused(*this, "Collider::SetCenter", IsFinite(value))) return;
    center = value;
    ShapeChanged();
}

// Nothing is resized here: SyncFromNodes picks the flags up at the next step or query, so several
// setters in a row cost one reshape. The pose is dirty too because a new centre shifts the shape
// against its node.
void Collider::ShapeChanged() {
    impl->shapeDirty = true;
    impl->poseDirty = true;
}

RigidBody* Collider::AttachedRigidbody() const { return GetNode().GetComponent<RigidBody>(); }

void BoxCollider::SetSize(const Vec3& value) {
    if (Refused(*this, "BoxCollider::SetSize", IsFinite(value))) return;
    size = value;
    ShapeChanged();
}

void SphereCollider::SetRadius(float value) {
    if (Refused(*this, "SphereCollider::SetRadius", std::isfinite(value))) return;
    radius = value;
    ShapeChanged();
}

// ---- rigid bodies -----------------------------------------------------------

namespace {

btRigidBody* BodyOf(const Collider* bound) { return bound ? bound->GetImpl()->Body() : nullptr; }

void Wake(btRigidBody& b) {
    if (b.getActivationState() == ISLAND_SLEEPING) b.forceActivationState(DISABLE_DEACTIVATION);
}

}  // namespace

RigidBody::RigidBody() = default;

RigidBody::~RigidBody() {
    // The node may be mid-teardown: only drop the body; the world rebuilds the
    // collider as a static one at its next step if it is still there.
    live = false;
    if (bound) {
        Collider::Impl& c = *bound->GetImpl();
        if (c.world) c.world->GetImpl().Detach(c);
    }
}

// Build looks at live and isKinematic and puts the matching object in play, so the callers set
// their flag first. An unregistered collider is left alone; registering it later builds it from
// the same flags.
void RigidBody::Rebuild() {
    Collider* c = bound ? bound : GetNode().GetComponent<Collider>();
    if (c && c->GetImpl()->world) c->GetImpl()->world->GetImpl().Build(*c->GetImpl());
}

void RigidBody::OnEnable() {
    live = true;
    Rebuild();
}

void RigidBody::OnDisable() {
    live = false;
    Rebuild();
}

void RigidBody::SetMass(float value) {
    if (Refused(*this, "RigidBody::SetMass", std::isfinite(value))) return;
    mass = value > 0.0f ? value : 1e-6f;  // a massless dynamic body: as light as it gets
    if (bound && bound->GetImpl()->dynamic) bound->GetImpl()->world->GetImpl().ConfigureBody(*bound->GetImpl());
}

Vec3 RigidBody::Velocity() const {
    if (btRigidBody* b = BodyOf(bound)) return FromBt(b->getLinearVelocity());
    return pendingVelocity;
}

// On a kinematic body the value is only remembered: Bullet derives that velocity from the motion
// of the node, and Build applies the remembered one once the body is dynamic.
void RigidBody::SetVelocity(const Vec3& v) {
    if (Refused(*this, "RigidBody::SetVelocity", IsFinite(v))) return;
    pendingVelocity = v;
    btRigidBody* b = BodyOf(bound);
    if (b && !isKinematic) {
        b->setLinearVelocity(ToBt(v));
        Wake(*b);
    }
}

Vec3 RigidBody::AngularVelocity() const {
    if (btRigidBody* b = BodyOf(bound)) return FromBt(b->getAngularVelocity());
    return pendingAngular;
}

void RigidBody::SetAngularVelocity(const Vec3& w) {
    if (Refused(*this, "RigidBody::SetAngularVelocity", IsFinite(w))) return;
    pendingAngular = w;
    btRigidBody* b = BodyOf(bound);
    if (b && !isKinematic) {
        b->setAngularVelocity(ToBt(w));
        Wake(*b);
    }
}

void RigidBody::AddForce(const Vec3& f, ForceMode mode) {
    if (Refused(*this, "RigidBody::AddForce", IsFinite(f)) || isKinematic) return;
    const float m = mass > 0.0f ? mass : 1e-6f;
    btRigidBody* b = BodyOf(bound);
    if (!b) {
        // No Bullet body yet: a force acts over one fixed step.
        const float dt = Time::fixedDeltaTime;
        // With a mass of 2 and a step of 0.02, a Force of 10 adds 10 * 0.02 / 2 = 0.1 to the
        // velocity, while an Impulse of 10 adds 5.
        switch (mode) {
            case ForceMode::Force: pendingVelocity += f * dt / m; break;
            case ForceMode::Acceleration: pendingVelocity += f * dt; break;
            case ForceMode::Impulse: pendingVelocity += f / m; break;
            case ForceMode::VelocityChange: pendingVelocity += f; break;
        }
        return;
    }
    switch (mode) {
        case ForceMode::Force: b->applyCentralForce(ToBt(f)); break;
        case ForceMode::Acceleration: b->applyCentralForce(ToBt(f * m)); break;
        case ForceMode::Impulse: b->applyCentralImpulse(ToBt(f)); break;
        // setLinearVelocity ignores the linear factor, so it is multiplied in here to keep the
        // change off frozen axes; the apply calls do that themselves.
        case ForceMode::VelocityChange: b->setLinearVelocity(b->getLinearVelocity() + ToBt(f) * b->getLinearFactor()); break;
    }
    Wake(*b);
}

void RigidBody::AddTorque(const Vec3& t, ForceMode mode) {
    if (Refused(*this, "RigidBody::AddTorque", IsFinite(t)) || isKinematic) return;
    btRigidBody* b = BodyOf(bound);
    const float dt = Time::fixedDeltaTime;
    if (!b) {
        // Without a shape there is no inertia: only the velocity modes apply.
        if (mode == ForceMode::VelocityChange) pendingAngular += t;
        else if (mode == ForceMode::Acceleration) pendingAngular += t * dt;
        return;
    }
    switch (mode) {
        case ForceMode::Force: b->applyTorque(ToBt(t)); break;
        case ForceMode::Impulse: b->applyTorqueImpulse(ToBt(t)); break;
        case ForceMode::VelocityChange: b->setAngularVelocity(b->getAngularVelocity() + ToBt(t) * b->getAngularFactor()); break;
        // Applied now rather than inside the step: the same velocity when the step integrates.
        case ForceMode::Acceleration:
            b->setAngularVelocity(b->getAngularVelocity() + ToBt(t * dt) * b->getAngularFactor());
            break;
    }
    Wake(*b);
}

void RigidBody::SetUseGravity(bool value) {
    useGravity = value;
    if (bound) bound->GetImpl()->world->GetImpl().ConfigureBody(*bound->GetImpl());
}

void RigidBody::SetDrag(float value) {
    if (Refused(*this, "RigidBody::SetDrag", std::isfinite(value))) return;
    // Step reads the value each time, so no body needs configuring. A negative drag could push the
    // factor 1 / (1 + drag * dt) above 1 and speed the body up.
    drag = std::max(0.0f, value);
}
void RigidBody::SetAngularDrag(float value) {
    if (Refused(*this, "RigidBody::SetAngularDrag", std::isfinite(value))) return;
    angularDrag = std::max(0.0f, value);
}

// The rebuild detaches the old object first, which saves a dynamic body's velocity in the pending
// fields, so switching to kinematic and back resumes the old motion.
void RigidBody::SetKinematic(bool value) {
    if (isKinematic == value) return;
    isKinematic = value;
    if (live) Rebuild();
}

void RigidBody::SetConstraints(std::uint32_t value) {
    constraints = value;
    if (bound) bound->GetImpl()->world->GetImpl().ConfigureBody(*bound->GetImpl());
}

void RigidBody::SetContinuousCollision(bool value) {
    continuous = value;
    if (bound) bound->GetImpl()->world->GetImpl().ConfigureBody(*bound->GetImpl());
}

void RigidBody::SetPosition(const Vec3& p) {
    if (Refused(*this, "RigidBody::SetPosition", IsFinite(p))) return;
    Node& node = GetNode();
    node.SetPosition(p);
    if (!bound) return;
    Collider::Impl& c = *bound->GetImpl();
    btRigidBody* b = c.Body();
    const Quat rotation = node.Rotation();
    // The body's origin is the centre of the shape and not the node's origin, hence the offset,
    // taken with the scale the shape was last built at.
    const btTransform pose(ToBt(rotation), ToBt(node.Position() + c.WorldCenter(rotation, c.builtScale)));
    b->setWorldTransform(pose);
    b->setInterpolationWorldTransform(pose);  // no sweep and no velocity from the jump
    c.motion->setWorldTransform(pose);
    c.preStep = pose;
    // Read back from the node, so that SyncFromNodes compares equal and does not teleport the body
    // again.
    c.writtenPosition = node.Position();
    c.writtenRotation = node.Rotation();
    c.world->GetImpl().world.updateSingleAabb(b);
}

// Undoes the centre offset: with a centre of (0, 1, 0), no rotation and a scale of 2, a body at
// height 5 gives a node height of 3.
Vec3 RigidBody::Position() const {
    if (!bound) return GetNode().Position();
    const Collider::Impl& c = *bound->GetImpl();
    const btTransform& t = c.object->getWorldTransform();
    return FromBt(t.getOrigin()) - c.WorldCenter(FromBt(t.getRotation()), c.builtScale);
}

void RigidBody::SetRotation(const Quat& q) {
    if (Refused(*this, "RigidBody::SetRotation", Finite(q))) return;
    GetNode().SetRotation(q);
    // Turning swings an off-centre shape around the node's origin, so the whole Bullet pose is
    // written again from the unchanged position.
    if (bound) SetPosition(GetNode().Position());
}

void RigidBody::Sleep() {
    pendingVelocity = pendingAngular = Vec3(0.0f);
    btRigidBody* b = BodyOf(bound);
    if (!b) return;
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    // Forced, because setActivationState leaves a body in DISABLE_DEACTIVATION as it is.
    b->forceActivationState(ISLAND_SLEEPING);
}

void RigidBody::WakeUp() {
    if (btRigidBody* b = BodyOf(bound)) b->forceActivationState(DISABLE_DEACTIVATION);
}

}  // namespace engine
