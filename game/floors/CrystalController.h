#pragma once
// The scene's one gem manager: hands out gems from its pool, collects them
// (balance, effect, counter, then GemCollected for the sound) and takes them
// back. A gem lives in the controller's list from spawn until it is collected
// or recycled.
// Instance(scene) is the scene's first controller created; null when there is none.
// Main thread.

#include <vector>

#include "engine/core/Event.h"
#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "game/util/SingletonComponent.h"

namespace engine {
class Node;
}

namespace game {

class Crystal;
class ObjectContainer;

class CrystalController : public engine::Component {
public:
    static CrystalController* Instance(const engine::Scene& scene) {
        return SingletonCore<CrystalController>::Registered(scene);
    }

    // Required links, checked at Start.
    engine::Node* parent = nullptr;   // gems in play hang here
    ObjectContainer* pool = nullptr;  // of gem objects
    std::vector<Crystal*> crystals;   // in play

    engine::Event<> GemCollected;  // a gem has paid and shown itself, before it is recycled

    // At a world position; null when the pool cannot give one. floorLevel is not used.
    Crystal* SpawnCrystal(engine::Vec3 position, int floorLevel);
    // Adds Crystal::GEM_BONUS to the balance, plays the effect and the counter
    // bounce, raises GemCollected, then recycles. A gem not in play is ignored, so
    // it can never pay twice.
    void OnCollected(Crystal& crystal);
    // Back to the pool without paying; a gem not in play is ignored.
    void RecycleItem(Crystal& crystal);
    void RemoveCrystal(Crystal& crystal) { RecycleItem(crystal); }
    // Returns every gem still in play.
    void Reset();

    void OnCreate() override;
    void Start() override;
    void OnDestroy() override;
};

}  // namespace game
