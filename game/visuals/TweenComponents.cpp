/*
 * Turns the factor from TweenBase into a position, opacity, size, rotation, scale, colour or
 * picture. The static helpers find or add the tween on an object, fill in its target and end
 * points, and then start it. That order matters because starting a play applies the begin value at
 * once.
 */
#include "game/visuals/TweenComponents.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace game {

namespace {
// Reusing the attached tween lets a new play replace the old one, instead of two components
// driving the same property.
template <class T>
T& Attached(engine::Node& object) {
    if (T* existing = object.GetComponent<T>()) return *existing;
    return object.AddComponent<T>();
}
}  // namespace

// ---- Bézier ---------------------------------------------------------------

void TweenBezierCurve::UpdateTweenWithFactor(float factor) {
    const std::size_t n = bezierPoints.size();
    // With any other number of points the target stays where it is.
    if (n != 3 && n != 4) {
        if (!warned) engine::LogWarning("{}: bezier points count should be 3 or 4!", GetNode().Name());
        warned = true;
        return;
    }
    if (!target) return;
    // Clamping keeps the target from running past the curve's ends when the ease overshoots.
    const float t = engine::Clamp01(factor);
    const float u = 1.0f - t;
    const std::vector<engine::Vec3>& p = bezierPoints;
    // The weights sum to 1. At t = 0.5 they are 0.25, 0.5, 0.25 for three points and 0.125, 0.375,
    // 0.375, 0.125 for four.
    const engine::Vec3 at = n == 3 ? u * u * p[0] + 2.0f * u * t * p[1] + t * t * p[2]
                                   : u * u * u * p[0] + 3.0f * u * u * t * p[1] + 3.0f * u * t * t * p[2] +
                                         t * t * t * p[3];
    target->SetPosition(at);
}

TweenBezierCurve& TweenBezierCurve::Move(engine::Node& object, const std::vector<engine::Vec3>& points,
                                         float seconds) {
    TweenBezierCurve& tween = Attached<TweenBezierCurve>(object);
    tween.bezierPoints = points;
    tween.target = &object;
    tween.duration = seconds;
    tween.SetEndState(tween.delay, seconds);
    return tween;
}

// ---- opacity, size, rotation ----------------------------------------------

void TweenGroupAlpha::UpdateTweenWithFactor(float factor) {
    // Not clamped: from 0 to 1, a factor of 1.1 writes an alpha of 1.1.
    if (target) target->alpha = startAlpha + (endAlpha - startAlpha) * factor;
}

void TweenRectSize::OnCreate() {
    TweenBase::OnCreate();
    // A target that is already set is kept.
    if (!target) target = GetComponent<engine::RectTransform>();
}

void TweenRectSize::UpdateTweenWithFactor(float factor) {
    if (target) target->sizeDelta = engine::LerpVec(startSize, endSize, engine::Clamp01(factor));
}

void TweenRotation::OnCreate() {
    if (!target) target = &GetNode();
    TweenBase::OnCreate();
}

void TweenRotation::UpdateTweenWithFactor(float factor) {
    if (!target) return;
    const engine::Quat from = engine::EulerDegrees(startRotation);
    engine::Quat to = engine::EulerDegrees(endRotation);
    // A quaternion and its negative are the same rotation, so flipping the sign changes only the
    // path taken.
    if (glm::dot(from, to) < 0.0f) to = -to;  // the short way round
    const float t = engine::Clamp01(factor);
    // A weighted sum of two unit quaternions is generally shorter than 1, so it is normalised
    // before use. Halfway between 0 and 90 degrees about one axis this gives 45.
    target->SetLocalRotation(glm::normalize(from * (1.0f - t) + to * t));
}

TweenRotation& TweenRotation::RotateTo(engine::Node& target, engine::Vec3 rotation, float seconds) {
    TweenRotation& tween = Attached<TweenRotation>(target);
    tween.target = &target;
    // Starting from the present rotation avoids a jump when the begin value is applied.
    tween.startRotation = target.LocalEulerAngles();
    tween.endRotation = rotation;
    tween.SetEndState(0.0f, seconds);
    return tween;
}

// ---- scale ----------------------------------------------------------------

void TweenScale::OnCreate() {
    TweenBase::OnCreate();
    // Either link set beforehand wins; otherwise the node's own rectangle is preferred to the
    // plain node.
    if (target || uiTarget) return;
    if (auto* rect = GetComponent<engine::RectTransform>()) uiTarget = rect;
    else target = &GetNode();
}

engine::Vec3 TweenScale::Scale() const {
    if (target) return target->LocalScale();
    if (uiTarget) return uiTarget->GetNode().LocalScale();
    return engine::Vec3(0.0f);
}

void TweenScale::SetScale(engine::Vec3 value) {
    if (target) target->SetLocalScale(value);
    else if (uiTarget) uiTarget->GetNode().SetLocalScale(value);
}

// A factor of 1.1 from scale 1 to 2 gives 2.1, so an overshooting ease shows as a bounce.
void TweenScale::UpdateTweenWithFactor(float factor) { SetScale(startScale + (endScale - startScale) * factor); }

TweenScale& TweenScale::ScaleTo(engine::Node& target, engine::Vec3 scale, float seconds) {
    return ScaleTo(target, scale, seconds, 0.0f);
}

TweenScale& TweenScale::ScaleTo(engine::Node& target, engine::Vec3 scale, float seconds, float startDelay) {
    TweenScale& tween = Attached<TweenScale>(target);
    // Listeners from an earlier use would otherwise fire for this play too. Callers must therefore
    // subscribe after this returns; on an inactive node the end event has already been raised by
    // then.
    tween.OnBeginStateSet.Clear();
    tween.OnEndStateSet.Clear();
    // Read before the play starts, so a tween interrupted midway continues from the scale it had
    // reached.
    tween.startScale = target.LocalScale();
    tween.endScale = scale;
    tween.target = &target;
    tween.delay = startDelay;
    tween.SetEndState(startDelay, seconds);
    return tween;
}

// ---- shader colour, sprites -------------------------------------------------

void TweenShaderColor::UpdateTweenWithFactor(float factor) {
    const engine::Color c = engine::LerpVec(startColor, endColor, engine::Clamp01(factor));
    for (engine::Renderer* r : renderers) {
        if (!r) continue;
        // The renderer's current block is read first so that its other properties survive; the
        // block is shared, and this also replaces what the previous renderer left in it.
        r->GetPropertyBlock(block);
        block.SetColor(propertyName, c);
        r->SetPropertyBlock(block);
    }
}

std::size_t TweenSpriteAnimation::SpriteIndex(float factor, std::size_t count) {
    if (count == 0 || !(factor > 0.0f)) return 0;  // NaN and the begin show the first
    if (factor >= 1.0f) return count - 1;          // the end state shows the last, not the first again
    // With 4 pictures, 0.5 gives index 2 and 0.99 gives 3, so each picture gets an equal share of
    // the factor's range.
    const auto i = static_cast<std::size_t>(std::floor(factor * static_cast<float>(count)));
    // Guards against the product rounding up to count when the factor is just under 1.
    return i < count ? i : count - 1;
}

void TweenSpriteAnimation::UpdateTweenWithFactor(float factor) {
    // The empty check is needed because SpriteIndex returns 0 for an empty list, which is no valid
    // index there.
    if (sprites.empty() || !targetImage) return;
    targetImage->sprite = sprites[SpriteIndex(factor, sprites.size())];
}

}  // namespace game
