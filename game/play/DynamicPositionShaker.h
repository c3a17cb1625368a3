#pragma once
// Shakes a node's world position: straight waves between random extremes
// around a rest point, each wave shakeWaveDuration long. A timed shake keeps
// its full amplitude for the first 40 % of its time and then fades linearly
// to nothing; when it ends the node is back on its rest point.
//
// Runs in LateUpdate, after every other update and routine of the frame, so
// its placement wins. Whoever else moves the target while it shakes (the
// camera's climb and follow) moves the rest point with it: the shake is an
// offset on top of that motion, never a pull back to where the shake began.

#include <optional>

#include "engine/core/Random.h"
#include "engine/math/Math.h"
#include "game/play/ObjectShaker.h"

namespace engine {
class Node;
}

namespace game {

class DynamicPositionShaker : public ObjectShaker {
public:
    static constexpr float SHAKE_DAMP_START_THRESHOLD = 0.4f;  // fraction of a timed shake

    engine::Node* shakeTarget = nullptr;      // scene-set; this node when null
    float shakeWaveDuration = 0.3f;           // seconds from one extreme to the next
    engine::Vec3 maxMagnitude{0.2f};          // world units per axis at strength 1

    using ObjectShaker::StartShake;
    void StartShake(float strength) override;
    void StartShake(float strength, float duration) override;
    void StopShake() override;

    void LateUpdate() override;

    // Read by tests and the debug overlay.
    float ShakeStrength() const { return shakeStrength; }
    float ShakeDuration() const { return shakeDuration; }
    const engine::Vec3& ReferencePoint() const { return momentaryShakeReferencePoint; }
    const engine::Vec3& ShakeExtremePosition() const { return shakeExtremePosition; }
    // 1 for an endless shake; the fade of a timed one.
    float AmplitudeScale() const;
    void SeedForTests(std::uint64_t seed) { random.Seed(seed); }

private:
    engine::Node& Target() const;
    void PickNewExtreme(float scale);
    void Place(const engine::Vec3& world);
    void Stop();

    float shakeStrength = 1.0f;
    engine::Vec3 shakeExtremePosition{0.0f};
    engine::Vec3 previousShakeExtremePosition{0.0f};
    float shakeWaveTimePassed = 0.0f;
    std::optional<float> maxShakeDuration;
    float shakeDuration = 0.0f;  // reset only when a shake stops
    engine::Vec3 momentaryShakeReferencePoint{0.0f};

    // What this shaker last wrote, to tell its own placement from someone else's.
    engine::Vec3 writtenLocal{0.0f};
    bool wrote = false;
    engine::Random random;
};

}  // namespace game
