/*
 * Moves a node along straight lines between random points around a rest point. StartShake takes
 * the target's current world position as the rest point and picks the first extreme. LateUpdate
 * then advances the current wave or, once its time is used up, picks the next extreme. Placements
 * go through Place, which records what it wrote so that LateUpdate can tell its own moves from
 * those of others.
 */
#include "game/play/DynamicPositionShaker.h"

#include "engine/core/Time.h"
#include "engine/scene/Node.h"

namespace game {

engine::Node& DynamicPositionShaker::Target() const { return shakeTarget ? *shakeTarget : GetNode(); }

void DynamicPositionShaker::StartShake(float strength, float duration) {
    maxShakeDuration = duration;
    StartShake(strength);
}

void DynamicPositionShaker::StartShake(float strength) {
    SetIsShaking(true);
    shakeStrength = strength;
    const engine::Vec3 here = Target().Position();
    momentaryShakeReferencePoint = here;
    shakeExtremePosition = here;
    previousShakeExtremePosition = here;
    wrote = false;
    PickNewExtreme(1.0f);
}

void DynamicPositionShaker::StopShake() {
    // Without this guard an idle target would be thrown back to the rest point of an earlier
    // shake.
    if (IsShaking()) Stop();
}

float DynamicPositionShaker::AmplitudeScale() const {
    if (!maxShakeDuration || *maxShakeDuration <= 0.0f) return 1.0f;
    const float p = shakeDuration / *maxShakeDuration;
    if (p <= SHAKE_DAMP_START_THRESHOLD) return 1.0f;
    // The factor is 1 / 0.6, the share of time left after the threshold. At p = 0.7 the scale is 1
    // - 0.3 * 1.667 = 0.5, and at p = 1 it reaches 0.
    return std::max(0.0f, 1.0f - (p - SHAKE_DAMP_START_THRESHOLD) * 1.6666666f);
}

void DynamicPositionShaker::PickNewExtreme(float scale) {
    shakeWaveTimePassed = 0.0f;
    // The new wave starts where the last one ended, so the path has no jumps.
    previousShakeExtremePosition = shakeExtremePosition;
    const engine::Vec3 m = maxMagnitude * shakeStrength * scale;
    const float r1 = random.Range(-1.0f, 1.0f);
    const float r2 = random.Range(-1.0f, 1.0f);
    const float r3 = random.Range(-1.0f, 1.0f);
    shakeExtremePosition = momentaryShakeReferencePoint + engine::Vec3(m.x * r1, m.y * r2, m.z * r3);
}

void DynamicPositionShaker::Place(const engine::Vec3& world) {
    engine::Node& target = Target();
    target.SetPosition(world);
    // Read back from the node, so the later comparison uses the value the node really holds.
    writtenLocal = target.LocalPosition();
    wrote = true;
}

void DynamicPositionShaker::LateUpdate() {
    if (!IsShaking()) return;
    engine::Node& target = Target();
    // Moved by someone else since our last placement: that is the new rest
    // point, and the waves travel with it.
    if (wrote && target.LocalPosition() != writtenLocal) {
        const engine::Vec3 moved = target.Position() - momentaryShakeReferencePoint;
        momentaryShakeReferencePoint += moved;
        shakeExtremePosition += moved;
        previousShakeExtremePosition += moved;
    }
    const float dt = engine::Time::deltaTime;
    if (shakeWaveTimePassed < shakeWaveDuration) {
        shakeWaveTimePassed += dt;
        // Clamped because the last step usually overshoots: 0.31 s into a 0.3 s wave still lands
        // exactly on the extreme.
        const float k = shakeWaveDuration > 0.0f ? engine::Clamp01(shakeWaveTimePassed / shakeWaveDuration) : 1.0f;
        Place(engine::LerpVec(previousShakeExtremePosition, shakeExtremePosition, k));
    } else {
        PickNewExtreme(AmplitudeScale());
    }
    if (maxShakeDuration) {
        shakeDuration += dt;
        if (shakeDuration > *maxShakeDuration) Stop();
    }
}

void DynamicPositionShaker::Stop() {
    SetIsShaking(false);
    maxShakeDuration.reset();
    shakeDuration = 0.0f;
    Place(momentaryShakeReferencePoint);
    // Must follow Place, which has just set it to true.
    wrote = false;
    shakeStrength = 1.0f;
}

}  // namespace game
