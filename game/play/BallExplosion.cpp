#include "game/play/BallExplosion.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/scene/Node.h"
#include "game/util/ObjectContainer.h"

namespace game {

void BallExplosion::OnCreate() { RequireWired("BallExplosion", {{"particlesContainer", particlesContainer}}); }

void BallExplosion::Explode() {
    engine::Random& random = engine::Random::Shared();
    if (explodeBallsCount > 0) rbs.reserve(rbs.size() + static_cast<std::size_t>(explodeBallsCount));
    for (int i = 0; i < explodeBallsCount; ++i) {
        engine::Node& fragment = particlesContainer->GetEntity(particlesContainer->GetNode());
        engine::RigidBody* body = fragment.GetComponent<engine::RigidBody>();
        if (!body) {
            engine::LogError("BallExplosion: fragment {} has no RigidBody", fragment.Name());
            particlesContainer->UnUseItem(fragment);
            return;
        }
        body->SetKinematic(false);
        // Pooled fragments are out of the physics world (a dozen parked bodies
        // on one spot would make a pair each with every other, every step).
        if (auto* collider = fragment.GetComponent<engine::Collider>()) collider->SetEnabled(true);
        if (auto* look = fragment.GetComponent<engine::MeshRenderer>()) look->SetEnabled(true);
        fragment.SetPosition(GetNode().Position());
        const float r = random.Range(scaleFrom, scaleTo);
        fragment.SetLocalScale(engine::Vec3(r));

        engine::Vec3 direction = random.OnUnitSphere();
        direction.z = random.Range(1.5f, 2.5f);
        direction = -glm::normalize(direction);

        body->SetMass(r);
        body->SetConstraints(engine::ConstraintsNone);
        // A reused fragment must not keep the flight of its last burst.
        body->SetVelocity(engine::Vec3(0.0f));
        body->SetAngularVelocity(engine::Vec3(0.0f));
        body->AddForce(direction * explodeStrength, engine::ForceMode::Impulse);
        rbs.push_back(body);
    }
}

void BallExplosion::Clean() {
    for (engine::RigidBody* body : rbs) {
        body->SetKinematic(true);
        if (auto* collider = body->GetNode().GetComponent<engine::Collider>()) collider->SetEnabled(false);
        // Parked at the pool's spot, which is in view: a shown fragment would hang there.
        if (auto* look = body->GetNode().GetComponent<engine::MeshRenderer>()) look->SetEnabled(false);
        particlesContainer->UnUseItem(body->GetNode());
    }
    rbs.clear();
}

}  // namespace game
