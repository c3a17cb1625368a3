/*
 * Runs the ball from shot to landing or death. Shoot adds an impulse and turns the trail on;
 * SlingFit ends the spin and scores the landing, while a contact on the obstacle layer or
 * ManualExplode leads to Die. Die and Resurrect mirror each other over the collider, the fragments
 * and the dead flag, and both clear the trail and the near-miss state. The skin model is a
 * separate child node that also hosts the spin routine, so swapping the skin ends the spin.
 */
#include "game/play/Ball.h"

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Resources.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/render/gl/MeshBuilder.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/play/BallExplosion.h"
#include "game/play/BallTrigger.h"
#include "game/play/IBallHitTarget.h"
#include "game/play/SkinMaterial.h"
#include "game/visuals/ColorTheme.h"
#include "game/visuals/GameFX.h"
#include "game/visuals/Score.h"

namespace game {

namespace {
constexpr int RISKY_LANDING_POINTS = 5;
constexpr int LANDING_POINTS = 1;
const engine::Vec3 OUT_OF_VIEW{100.0f, 0.0f, 0.0f};
constexpr int DEFAULT_SKIN = 0;
// Skin models are made at the ball's size (radius 0.25); the plain sphere
// mesh has diameter 1.
constexpr float SPHERE_AT_BALL_SIZE = 0.5f;

std::string SkinName(int id) { return "skins/" + std::to_string(id); }

// Empty when the model loads and parses; else why not.
std::string SkinFault(const std::string& name) {
    // A trial parse: the mesh is thrown away and only the verdict is kept, so LoadModel can decide
    // before it touches the model being worn.
    const auto text = engine::Resources::LoadText(name);
    if (!text) return "not found";
    engine::gl::MeshData mesh;
    std::string error;
    return engine::gl::ParseObj(*text, mesh, error) ? std::string() : error;
}
}  // namespace

void Ball::OnCreate() {
    RequireWired("Ball", {{"rb", rb},
                          {"sphereCollider", sphereCollider},
                          {"trail", trail},
                          {"trigger", trigger},
                          {"explosion", explosion}});
    themeToken = ColorTheme::OnApplyColorPreset.Subscribe(
        [this](const ColorPreset& preset) { ColorTheme_OnApplyColorPreset(preset); });
}

// The subscribed handler captures this ball, so it must not outlive it.
void Ball::OnDestroy() { ColorTheme::OnApplyColorPreset.Unsubscribe(themeToken); }

void Ball::Init() {
    Resurrect();
    if (ballTrailFX) ballTrailFX->Stop();
}

void Ball::LoadModel(int id) {
    std::string name = SkinName(id);
    int shownId = id;
    if (const std::string fault = SkinFault(name); !fault.empty()) {
        // The model worn stays until a new one is known to load: the ball
        // must never turn invisible or change to a skin nobody chose.
        if (view) {
            engine::LogWarning("Ball: can't load skin model {} ({}); keeping {}", name, fault, view->Name());
            return;
        }
        // Nothing worn yet: a missing or damaged skin must not leave the player without a ball.
        const std::string fallback = SkinName(DEFAULT_SKIN);
        // When the default skin itself was asked for, its fault is already known and it is not
        // loaded a second time.
        const std::string fallbackFault = id == DEFAULT_SKIN ? fault : SkinFault(fallback);
        engine::LogWarning("Ball: can't load skin model {} ({}); showing {}", name, fault,
                           fallbackFault.empty() ? fallback : "a plain sphere");
        // From here on an empty name means the plain sphere; it selects the mesh kind, the node
        // name and the scale below.
        name = fallbackFault.empty() ? fallback : std::string();
        shownId = DEFAULT_SKIN;
    }
    std::string error;
    std::optional<SkinMaterial> look = SkinMaterial::Load(shownId, error);
    if (!look) {
        engine::LogWarning("Ball: skin {} keeps the plain look: {}", shownId, error);
        look = SkinMaterial{};
    }
    if (view) {
        GetScene().Destroy(*view);
        view = nullptr;
        // The routine ran on the destroyed model's SkinModel, so the handle is just forgotten. The
        // new model stands still until Rotate is called again.
        spinOwner = nullptr;
        spinRoutine = {};
    }
    engine::Node& model = GetNode().CreateChild(name.empty() ? "skins/sphere" : name);
    auto& renderer = model.AddComponent<engine::MeshRenderer>();
    renderer.mesh = name.empty() ? engine::MeshKind::Sphere : engine::MeshKind::Skin;
    renderer.skinName = name;
    if (modelMaterial) renderer.SetSharedMaterial(modelMaterial);
    engine::MaterialPropertyBlock block;
    look->Apply(block);
    renderer.SetPropertyBlock(block);
    model.AddComponent<SkinModel>();
    model.SetLocalScale(engine::Vec3(name.empty() ? SPHERE_AT_BALL_SIZE : 1.0f));
    model.SetLocalPosition(engine::Vec3(0.0f));
    view = &model;
    skinId = shownId;
}

void Ball::Shoot(engine::Vec3 direction, float strenth) {
    const engine::Vec3 impulse = direction * strenth;
    // Nothing unmeasured may reach the physics.
    if (engine::IsFinite(impulse)) rb->AddForce(impulse, engine::ForceMode::Impulse);
    trail->emitting = true;
}

bool Ball::IsSpinning() const { return spinOwner && spinOwner->IsRoutineRunning(spinRoutine); }

void Ball::StopSpin() {
    if (spinOwner) spinOwner->StopRoutine(spinRoutine);
    spinRoutine = {};
    spinOwner = nullptr;
}

// Replaces any running spin. Speed is in degrees per second; without a model the call only stops
// the old spin.
void Ball::Rotate(engine::Vec3 around, float speed) {
    StopSpin();
    if (!view) return;
    engine::Component* owner = view->GetComponent<SkinModel>();
    if (!owner) return;
    spinOwner = owner;
    spinRoutine = owner->StartRoutine(RotateCoroutine(this, view, around, speed));
}

// Static, with the ball passed in, because it runs on the SkinModel component and not on the ball.
engine::Routine Ball::RotateCoroutine(Ball* ball, engine::Node* target, engine::Vec3 around, float speed) {
    const float axisLength = glm::length(around);
    // A zero-length or non-finite axis, or a non-finite speed, would put NaN into the rotation.
    // The routine then runs without turning anything, and IsSpinning still reports true.
    const bool turns = axisLength > 1e-6f && engine::IsFinite(around) && engine::IsFinite(speed);
    const engine::Vec3 axis = turns ? around / axisLength : engine::Vec3(0.0f, 0.0f, 1.0f);
    for (;;) {
        // Death ends the spin from inside, clearing the ball's own record so that IsSpinning turns
        // false.
        if (ball->isDead) {
            ball->spinRoutine = {};
            ball->spinOwner = nullptr;
            co_return;
        }
        if (turns) {
            // Speed 90 with a deltaTime of 0.02 s gives a step of 1.8 degrees. The result is
            // normalized so that rounding does not build up over many steps.
            const engine::Quat step = glm::angleAxis(speed * engine::Time::deltaTime * engine::DEG2RAD, axis);
            target->SetRotation(glm::normalize(step * target->Rotation()));
        }
        co_await engine::NextFixedStep();
    }
}

void Ball::FitFloor() {
    rb->SetVelocity(engine::Vec3(0.0f));
    trail->emitting = false;
}

void Ball::SlingFit() {
    Landed.Raise();
    StopSpin();
    // Must run once per landing: it folds the flight's near-miss mark into the streak and clears
    // it for the next flight.
    const BallTrigger::RiskyInfo info = trigger->UpdateState();
    int points = LANDING_POINTS;
    if (info.streak > 0) {
        if (GameFX* fx = GameFX::Instance(GetScene())) {
            fx->SwipeRandomText();
            fx->ShowExtraBonus(RISKY_LANDING_POINTS, GetNode().Position());
        }
        // Replaces the single landing point, so a risky landing scores 5 and not 6, however long
        // the streak. It is granted even when there are no game effects to show it.
        points = RISKY_LANDING_POINTS;
    }
    if (Score* score = Score::Instance(GetScene())) score->UpdateScore(points);
}

void Ball::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.layer != obstacleLayer) return;
    // With nobody listening to ObstacleHit the ball survives the contact. The dead check keeps a
    // second contact from raising the event and killing the ball twice.
    if (!isDead && ObstacleHit.HasListeners()) {
        ObstacleHit.Raise(&collision);
        Die();
    }
    // The obstacle flashes even when the ball is already dead.
    if (collision.node) {
        if (IBallHitTarget* obstacle = collision.node->GetComponent<IBallHitTarget>()) {
            obstacle->HitBall(GetNode().Position(), rb->Velocity());
        }
    }
}

// Unlike a collision, this kills the ball even when nobody listens; null tells listeners that no
// contact was involved.
void Ball::ManualExplode() {
    if (ObstacleHit.HasListeners()) ObstacleHit.Raise(nullptr);
    trail->emitting = false;
    Die();
}

void Ball::Die() {
    // Listeners run while the ball is still at the place of death and IsDead is still false.
    Died.Raise();
    isDead = true;
    // Stopped before the ball leaves: a trail still emitting would draw its jump out of view.
    trail->emitting = false;
    trigger->Reset();
    sphereCollider->SetEnabled(false);
    // The fragments and the death effect both take the ball's current position, so they must come
    // before the shift at the end.
    explosion->Explode();
    if (GameFX* fx = GameFX::Instance(GetScene())) {
        if (engine::ParticleSystem* effect = fx->BallDead(GetNode().Position())) Recolor(*effect, ballDeadFXColor);
    }
    // Shifts by 100 along x from wherever the ball is. Resurrect does not undo this, so the ball
    // has to be placed separately.
    GetNode().SetLocalPosition(GetNode().LocalPosition() + OUT_OF_VIEW);
}

// Makes the ball playable again without moving it: at rest, collider on, near-miss streak
// forgotten and the last burst's fragments back in their pool.
void Ball::Resurrect() {
    rb->SetVelocity(engine::Vec3(0.0f));
    trail->emitting = false;
    if (trailMaterial) trail->SetSharedMaterial(trailMaterial);
    isDead = false;
    trigger->Reset();
    sphereCollider->SetEnabled(true);
    explosion->Clean();
}

void Ball::ColorTheme_OnApplyColorPreset(const ColorPreset& preset) {
    // Kept for later, because the death effect is only obtained, and coloured, when the ball dies.
    ballDeadFXColor = preset.ballDeadFXColor;
    if (ballTrailFX) Recolor(*ballTrailFX, preset.ballTrailFXColor);
}

void Ball::Recolor(engine::ParticleSystem& effect, const engine::Color& color) {
    // Reused from death to death (main thread): a death allocates nothing once it has grown.
    static std::vector<engine::ParticleSystem*> systems;
    // The list is shared by all calls, so the systems of the previous effect must go first.
    systems.clear();
    effect.GetNode().GetComponentsInChildren<engine::ParticleSystem>(systems, true);
    for (engine::ParticleSystem* system : systems) {
        system->startColor = color;
        if (system->colorOverLifetimeEnabled) system->colorOverLifetime.SetStartColor(color);
    }
}

}  // namespace game
