/*
 * Switches a view's collider and material, and animates its scale and colours with coroutines
 * started on the component. SetMaterial only stores a material, so it has to run before Activated
 * for the renderer to pick it up. HitBall starts a pulse, which chains two colour fades, and each
 * fade asks FadeTarget which material to write. Deactivated starts the shrink, the one routine
 * whose handle is kept, so that IsShrinking can query it and Reset can stop it.
 */
#include "game/floors/ObstacleView.h"

#include "engine/physics/Physics.h"
#include "engine/scene/Node.h"
#include "engine/scene/Tween.h"

namespace game {

engine::Renderer* ObstacleView::GetRenderer() const { return GetNode().GetComponent<engine::Renderer>(); }

engine::Collider* ObstacleView::GetCollider() const { return GetNode().GetComponent<engine::Collider>(); }

bool ObstacleView::IsShrinking() const { return IsRoutineRunning(shrinkRoutine); }

void ObstacleView::Activated() {
    if (engine::Collider* collider = GetCollider()) collider->SetEnabled(true);
    if (engine::Renderer* renderer = GetRenderer()) renderer->SetSharedMaterial(mat);
}

void ObstacleView::Deactivated() {
    // The collider goes off at once, not at the end of the shrink, so a vanishing obstacle no
    // longer collides.
    if (engine::Collider* collider = GetCollider()) collider->SetEnabled(false);
    // A repeated deactivation starts over from the scale reached so far: a view at 0.4 goes from
    // 0.4 to 0 over the full duration.
    StopRoutine(shrinkRoutine);
    shrinkRoutine = StartRoutine(ShrinkCoroutine(GetNode().LocalScale(), engine::Vec3(0.0f), deactivateDuration));
}

void ObstacleView::Reset() {
    StopRoutine(shrinkRoutine);
    shrinkRoutine = {};
}

void ObstacleView::HitBall(engine::Vec3 hitPosition, engine::Vec3 collisionVelocity) {
    // Each hit runs its own pulse; a later one does not cancel an earlier one.
    StartRoutine(PulseCoroutine());
    BreakObject(hitPosition, collisionVelocity);
}

void ObstacleView::BreakObject(engine::Vec3, engine::Vec3) {}

void ObstacleView::SetMaterial(std::shared_ptr<engine::Material> newMat, const ColorTheme::ObstaclePreset& preset) {
    if (!newMat) return;
    obstMode = true;
    mat = std::move(newMat);
    current = preset;
}

ShapeData ObstacleView::GetShapeData() const {
    ShapeData data;
    data.shape = shape;
    // The size is the node's scale at this moment, so a call during the shrink records a partly
    // shrunk shape.
    data.size = GetNode().LocalScale();
    data.color = storedColor;
    return data;
}

engine::Routine ObstacleView::ShrinkCoroutine(engine::Vec3 from, engine::Vec3 to, float duration) {
    engine::Node& node = GetNode();
    co_await engine::Tween(duration, engine::TweenClock::Frame(),
                           [&](float t) { node.SetLocalScale(engine::LerpExact(from, to, t)); });
}

engine::Material* ObstacleView::FadeTarget(bool privateCopy) const {
    if (privateCopy) {
        engine::Renderer* renderer = GetRenderer();
        return renderer ? &renderer->GetMaterial() : nullptr;
    }
    return mat.get();
}

engine::Routine ObstacleView::ColorFadeCoroutine(bool privateCopy, engine::Color fromBody, engine::Color fromRim,
                                                 engine::Color toBody, engine::Color toRim, float duration) {
    // The lambda refers to the parameters, which live in the coroutine frame until the awaited
    // tween is done.
    co_await engine::Tween(duration, engine::TweenClock::Frame(), [&](float t) {
        if (engine::Material* m = FadeTarget(privateCopy)) {
            m->SetColor(COLOR_PROPERTY, engine::LerpExact(fromBody, toBody, t));
            m->SetColor(RIM_COLOR_PROPERTY, engine::LerpExact(fromRim, toRim, t));
        }
    });
}

engine::Routine ObstacleView::PulseCoroutine() {
    if (obstMode) {
        // A copy, so a SetMaterial during the pulse cannot make the second fade use another
        // preset.
        const ColorTheme::ObstaclePreset colors = current;
        co_await ColorFadeCoroutine(false, colors.obstacle, colors.obstacleRim, colors.obstaclePulse,
                                    colors.obstaclePulse, pulseUpDuration);
        co_await ColorFadeCoroutine(false, colors.obstaclePulse, colors.obstaclePulse, colors.obstacle,
                                    colors.obstacleRim, pulseDownDuration);
        co_return;
    }
    engine::Renderer* renderer = GetRenderer();
    if (!renderer) co_return;
    // Taken before the first fade, because fetching the private copy replaces what the renderer
    // draws with.
    const std::shared_ptr<engine::Material> shared = renderer->SharedMaterialPtr();
    const ColorPreset& theme = ColorTheme::Current;
    // The theme colours are copied too: a theme change between the two fades would otherwise make
    // the colour jump.
    const engine::Color body = theme.obstacle;
    const engine::Color rim = theme.obstacleRim;
    const engine::Color pulse = theme.obstaclePulse;
    co_await ColorFadeCoroutine(true, body, rim, pulse, pulse, pulseUpDuration);
    co_await ColorFadeCoroutine(true, pulse, pulse, body, rim, pulseDownDuration);
    co_await engine::EndOfFrame();
    renderer->SetSharedMaterial(shared);
}

}  // namespace game
