#pragma once
// The visible, colliding shape of an obstacle, hung under its mover. The
// view switches its collider with its floor's activation, shrinks away when
// deactivated and flashes when the ball hits it.
//
// Two colour modes. Shared (the default): the renderer draws the theme's
// shared obstacle material (`mat`, set in the scene) and a hit flashes a
// private copy, so only the hit obstacle lights up; the shared material is
// put back afterwards. Obstacle mode (after SetMaterial): the view draws its
// floor's own material and flashes that material with its own colours.
//
// The renderer and collider are the first ones on the view's node. Pooled:
// the kind's Init on every reuse. Main thread.

#include <memory>

#include "engine/math/Math.h"
#include "engine/render/Render.h"
#include "engine/scene/Component.h"
#include "game/floors/LevelData.h"
#include "game/play/IBallHitTarget.h"
#include "game/visuals/ColorTheme.h"

namespace engine {
class Collider;
}

namespace game {

class ObstacleView : public engine::Component, public IBallHitTarget {
public:
    float pulseUpDuration = 0.1f;     // seconds, body and rim fade to the pulse colour
    float pulseDownDuration = 0.2f;   // seconds, and back
    float deactivateDuration = 0.2f;  // seconds of the shrink on deactivation (frame time)
    std::shared_ptr<engine::Material> mat;  // put on the renderer when activated

    ObstacleShape Shape() const { return shape; }
    const ColorTheme::ObstaclePreset& Current() const { return current; }
    bool ObstMode() const { return obstMode; }

    virtual void Activated();
    virtual void Deactivated();
    // The ball touched this view: world position of the ball, its velocity.
    void HitBall(engine::Vec3 hitPosition, engine::Vec3 collisionVelocity) override;
    virtual void Reset();
    virtual void BreakObject(engine::Vec3 collidePosition, engine::Vec3 collisionVelocity);

    // Ignored without a material.
    void SetMaterial(std::shared_ptr<engine::Material> newMat, const ColorTheme::ObstaclePreset& preset);
    // The record this view would be built from; the colour is the stored
    // (informational) one it was built with, so the editor writes it back.
    ShapeData GetShapeData() const;
    void SetStoredColor(const engine::Color& color) { storedColor = color; }

    engine::Renderer* GetRenderer() const;
    engine::Collider* GetCollider() const;
    bool IsShrinking() const;

    static inline const std::string COLOR_PROPERTY = "_Color";
    static inline const std::string RIM_COLOR_PROPERTY = "_RimColor";

protected:
    explicit ObstacleView(ObstacleShape kind) : shape(kind) {}
    engine::Color storedColor{0.0f};
    void SetShape(ObstacleShape value) { shape = value; }

private:
    engine::Routine ShrinkCoroutine(engine::Vec3 from, engine::Vec3 to, float duration);
    engine::Routine PulseCoroutine();
    // Writes the private copy in shared mode (fetched every frame: a pulse
    // that ends first drops the copy), else `mat`.
    engine::Routine ColorFadeCoroutine(bool privateCopy, engine::Color fromBody, engine::Color fromRim,
                                       engine::Color toBody, engine::Color toRim, float duration);
    engine::Material* FadeTarget(bool privateCopy) const;

    ObstacleShape shape;
    ColorTheme::ObstaclePreset current{};
    bool obstMode = false;
    engine::RoutineHandle shrinkRoutine;
};

}  // namespace game
