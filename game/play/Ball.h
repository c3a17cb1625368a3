#pragma once
// The one ball of the scene: its physics body, trail, skin model, spin,
// death and resurrection. Slings fire and seat it; touching an obstacle
// (layer OBSTACLE_LAYER) kills it while someone listens to ObstacleHit.
//
// The ball's node carries the body, a sphere collider, the trail and a
// BallExplosion; a child carries the near-miss BallTrigger; the skin model
// is another child (`view`), replaced by LoadModel. Main thread.

#include <memory>

#include "engine/core/Event.h"
#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Material;
class ParticleSystem;
class RigidBody;
class SphereCollider;
class TrailRenderer;
struct Collision;
}  // namespace engine

namespace game {

class BallExplosion;
class BallTrigger;
struct ColorPreset;

// Sits on the skin model's node so the spin routine ends with the model it turns.
class SkinModel final : public engine::Component {};

class Ball : public engine::Component {
public:
    static constexpr int OBSTACLE_LAYER = 10;
    int obstacleLayer = OBSTACLE_LAYER;  // scene-set from play.json: contacts on this layer kill

    // The run ends: the contact, or null when no contact caused the death.
    engine::Event<const engine::Collision*> ObstacleHit;
    engine::Event<> Landed;  // seated by a sling, before the landing scores
    engine::Event<> Died;    // at every death, before the ball leaves

    // Required links, checked when the ball wakes.
    engine::RigidBody* rb = nullptr;                 // scene-set
    engine::SphereCollider* sphereCollider = nullptr;  // scene-set: off while dead
    engine::TrailRenderer* trail = nullptr;          // scene-set
    BallTrigger* trigger = nullptr;                  // scene-set
    BallExplosion* explosion = nullptr;              // scene-set
    // Optional.
    std::shared_ptr<engine::Material> trailMaterial;  // given back to the trail at each resurrection
    std::shared_ptr<engine::Material> modelMaterial;  // the theme's ball material, worn by every skin
    engine::ParticleSystem* ballTrailFX = nullptr;   // optional: a ball without a trail effect
    engine::Node* view = nullptr;                    // current skin model; null when none loaded
    engine::Color ballDeadFXColor{1.0f};

    bool IsDead() const { return isDead; }
    bool IsSpinning() const;

    void Init();
    // Shows skin "skins/<id>" lit by its material ("skins/<id>-material");
    // a model that is missing or damaged keeps the present one on (a warning),
    // or, with none worn yet, shows skin 0, else a plain sphere.
    void LoadModel(int id);
    int SkinId() const { return skinId; }  // of the model shown; -1 before the first
    void Shoot(engine::Vec3 direction, float strenth);
    void Rotate(engine::Vec3 around, float speed);
    void FitFloor();
    void SlingFit();
    void Resurrect();
    void ManualExplode();
    void Die();

    // Start colour of the effect and every effect below it, and the first
    // colour key of each enabled colour-over-lifetime gradient.
    static void Recolor(engine::ParticleSystem& effect, const engine::Color& color);

    void OnCreate() override;
    void OnDestroy() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    static engine::Routine RotateCoroutine(Ball* ball, engine::Node* target, engine::Vec3 around, float speed);
    void StopSpin();
    void ColorTheme_OnApplyColorPreset(const ColorPreset& preset);

    engine::Component* spinOwner = nullptr;  // the SkinModel the spin routine runs on
    engine::RoutineHandle spinRoutine;
    engine::EventToken themeToken;
    bool isDead = false;
    int skinId = -1;
};

}  // namespace game
