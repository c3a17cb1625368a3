#pragma once
// The menu's shop button: pulses (and shows its "new" label) while the
// player can afford something. The pulse repeats: up to maxScale over
// pulseUpTime, back over pulseDownTime, a rest of pulseInterval. Main thread.

#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "game/floors/LevelData.h"

namespace engine {
class Node;
class RectTransform;
}  // namespace engine

namespace game {

class ShopButton : public engine::Component {
public:
    bool autoPulse = false;
    float maxScale = 1.15f;
    float pulseUpTime = 0.25f;    // seconds
    float pulseDownTime = 0.35f;  // seconds
    float pulseInterval = 0.8f;   // seconds
    EaseType easeUp = EaseType::EaseOutQuad;
    EaseType easeDown = EaseType::EaseInOutQuad;
    engine::Node* newLabel = nullptr;      // optional
    engine::RectTransform* rt = nullptr;  // scene-set: what pulses

    bool IsPulsing() const { return IsRoutineRunning(pulse); }

    void DeclareLinks(engine::Links& links) const override;
    void OnEnable() override;
    void OnDisable() override;
    void Pulse();
    void StopPulse();

private:
    engine::Routine PulseCoroutine();
    engine::Routine ScaleCoroutine(float from, float to, float seconds, EaseType ease);
    engine::RoutineHandle pulse;
};

}  // namespace game
