#pragma once
// The burst of small physics fragments shown where the ball dies. Fragments
// come from a pool (a fragment prefab with a RigidBody) and go back on
// Clean. Main thread.

#include <vector>

#include "engine/scene/Component.h"

namespace engine {
class RigidBody;
}

namespace game {

class ObjectContainer;

class BallExplosion : public engine::Component {
public:
    float scaleFrom = 0.1f;  // range of a fragment's uniform scale
    float scaleTo = 0.4f;
    float explodeStrength = 1.0f;  // impulse per fragment
    int explodeBallsCount = 10;
    ObjectContainer* particlesContainer = nullptr;  // scene-set; required

    const std::vector<engine::RigidBody*>& Fragments() const { return rbs; }

    void Explode();
    void Clean();

    void DeclareLinks(engine::Links& links) const override;

private:
    std::vector<engine::RigidBody*> rbs;
};

}  // namespace game
