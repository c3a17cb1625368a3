#pragma once
// Rigid bodies and colliders over Bullet. One PhysicsWorld per scene (the
// scene's SceneServices::physics; colliders register with their own scene's
// world when enabled) steps every enabled collider at the fixed step and raises the contact callbacks on
// the components of both nodes, after the step, once per new contact or
// overlap. Colliders without a RigidBody on their node are static or moved by
// code: the world reads their node's world pose (and scale) before each step.
// A body's node may also be moved by code: the body is teleported there.
// Contacts are reported after the step that found them, so they describe the
// poses at the start of that step. Colliders enabled while their scene has no
// world take no part in physics until they are enabled again. Main thread only.
//
// Who meets whom (after the layer matrix): a solid pair only when one side is
// a dynamic body; a trigger and any solid; two triggers when one has a body.
// Colliders on a body's node or below it never meet that body. Callbacks go to
// the active, enabled components of both nodes; a side whose collider has
// been disabled by an earlier callback is not told, and an event whose
// collider left the world before its turn is dropped.
//
// Every setter that takes a number (sizes, mass, velocities, forces, drag,
// poses, gravity) refuses a NaN or an infinity: it logs a warning naming the
// setter and the node, and the old value stays.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Application.h"
#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class Collider;
class RigidBody;
class PhysicsWorld;

struct ContactPoint {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};  // points from the other collider towards this one
    float separation = 0.0f;
};

// What one side of a new contact sees of the other.
struct Collision {
    static constexpr int MAX_CONTACTS = 4;

    Collider* collider = nullptr;    // the other collider
    Node* node = nullptr;            // the other collider's node
    RigidBody* rigidbody = nullptr;  // the other body, if it has one
    int layer = 0;                   // the other node's layer
    // This side's velocity minus the other's, taken before the step's
    // response. Colliders without a body count as still; a kinematic body
    // has the velocity of its scripted motion.
    Vec3 relativeVelocity{0.0f};
    std::array<ContactPoint, MAX_CONTACTS> contacts{};
    int contactCount = 0;

    const ContactPoint& GetContact(int i) const { return contacts[static_cast<std::size_t>(i)]; }
};

enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

// Bit flags, combinable.
enum RigidbodyConstraints : std::uint32_t {
    ConstraintsNone = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;
};

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool IsTrigger() const { return isTrigger; }
    void SetTrigger(bool value);
    const Vec3& Center() const { return center; }
    void SetCenter(const Vec3& value);

    // The body on this node, if any.
    RigidBody* AttachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    struct Impl;
    Impl* GetImpl() const { return impl.get(); }

protected:
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    friend class RigidBody;
    std::unique_ptr<Impl> impl;
    Vec3 center{0.0f};
    bool isTrigger = false;
};

class BoxCollider final : public Collider {
public:
    const Vec3& Size() const { return size; }
    void SetSize(const Vec3& value);

private:
    Vec3 size{1.0f};  // local units; the node's lossy scale applies on top
};

class SphereCollider final : public Collider {
public:
    float Radius() const { return radius; }
    void SetRadius(float value);

private:
    float radius = 0.5f;  // scaled by the largest component of the node's lossy scale
};

// A dynamic (or kinematic) body. It uses the first Collider on its node;
// while that collider is disabled the body is not simulated and keeps its
// velocity for when it comes back. Force and Acceleration act over the next
// step; Impulse and VelocityChange at once. Forces on a kinematic body are
// ignored; without a collider, torque in Force or Impulse mode is too (no
// inertia to divide by).
class RigidBody final : public Component {
public:
    RigidBody();
    ~RigidBody() override;

    float Mass() const { return mass; }
    void SetMass(float value);
    Vec3 Velocity() const;
    void SetVelocity(const Vec3& v);
    Vec3 AngularVelocity() const;  // radians per second
    void SetAngularVelocity(const Vec3& w);
    void AddForce(const Vec3& f, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& t, ForceMode mode = ForceMode::Force);
    bool UseGravity() const { return useGravity; }
    void SetUseGravity(bool value);
    float Drag() const { return drag; }
    void SetDrag(float value);
    float AngularDrag() const { return angularDrag; }
    void SetAngularDrag(float value);
    bool IsKinematic() const { return isKinematic; }
    void SetKinematic(bool value);
    std::uint32_t Constraints() const { return constraints; }
    void SetConstraints(std::uint32_t value);
    // Continuous collision detection against static and kinematic colliders.
    bool ContinuousCollision() const { return continuous; }
    void SetContinuousCollision(bool value);
    // Teleports the body (and its node) without sweeping.
    void SetPosition(const Vec3& p);
    Vec3 Position() const;
    void SetRotation(const Quat& q);
    void Sleep();
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class Collider;
    void Rebuild();

    Collider* bound = nullptr;  // the collider whose Bullet body this is, while one exists
    bool live = false;          // between OnEnable and OnDisable
    float mass = 1.0f;
    float drag = 0.0f;          // v *= 1 / (1 + drag * dt) each step
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    bool continuous = false;
    std::uint32_t constraints = ConstraintsNone;
    Vec3 pendingVelocity{0.0f};  // kept while no Bullet body exists, given to it when built
    Vec3 pendingAngular{0.0f};
};

class PhysicsWorld final : public IPhysicsStep {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void Step(float dt) override;

    Vec3 Gravity() const { return gravity; }
    void SetGravity(const Vec3& g);

    // 32×32 layer matrix; every pair collides by default.
    void SetLayerCollision(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const;

    // Solid (non-trigger) colliders only; layerMask bit i selects layer i.
    bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                 std::uint32_t layerMask = 0xFFFFFFFFu) const;
    // Appends to out; clears nothing. Triggers included when asked.
    void OverlapSphere(const Vec3& centre, float radius, std::vector<Collider*>& out,
                       std::uint32_t layerMask = 0xFFFFFFFFu, bool includeTriggers = false) const;

    // What the step has to walk, for benchmarks that watch it over long play.
    struct Census {
        int objects = 0;    // in the step's lists
        int parked = 0;     // kept out of play
        int pairs = 0;      // broadphase overlaps
        int manifolds = 0;  // narrowphase contacts kept
        int leaves = 0;     // broadphase tree leaves, both trees
        int depth = 0;      // the deeper tree's depth
    };
    Census Count() const;

    struct Impl;
    Impl& GetImpl() const { return *impl; }

private:
    std::unique_ptr<Impl> impl;
    Vec3 gravity{0.0f, -9.81f, 0.0f};
    std::array<std::uint32_t, 32> layerMatrix;
};

}  // namespace engine
