#pragma once
// A floor's level label. The floor sets its Number on every initialisation
// and positions the label's node; Pulse swells it briefly when the ball
// lands on the floor.
//
// The number is drawn by a screen-space Text (`label`, on a canvas shared by
// all floors) that this component keeps over its node's world position, at
// its node's scale, and shows only while its node is active. Without a label
// it only stores the number. Main thread.

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace engine {
class Camera;
class Canvas;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class LevelIndicator : public engine::Component {
public:
    engine::Vec3 pulseMaxScale{1.2f, 1.2f, 1.0f};  // local scale at the peak
    float pulseDuration = 0.2f;                     // seconds, whole pulse
    engine::Text* label = nullptr;                  // scene-set; optional: none without a label canvas
    engine::Camera* camera = nullptr;               // projects the label; the main camera when null
    float alpha = 1.0f;                             // of the theme's HUD colour the label shows
    // Canvas units from the top of the label canvas that the HUD holds: a
    // number whose top edge is within them fades out over hudFade more units
    // below, so it never sits on the gem count or the stage bar. 0: never.
    float hudClearance = 0.0f;
    float hudFade = 0.0f;
    // Canvas units from the bottom that the banner strip covers: a number whose
    // bottom edge is within them fades out the same way. 0: never.
    float bannerClearance = 0.0f;

    int Number() const { return number; }
    void SetNumber(int value);
    // The ball landed on this label's floor.
    virtual void Pulse();

    void DeclareLinks(engine::Links& links) const override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    engine::Routine PulseCoroutine();
    void ShowLabel(bool show);

    // Looked up once per label rather than every frame: the label stays on
    // its canvas for the floor's lifetime.
    void FindLabelParts();
    const engine::Text* partsOf = nullptr;
    engine::RectTransform* labelRect = nullptr;
    const engine::Canvas* labelCanvas = nullptr;
    engine::Color ownColor{1.0f};  // the label's colour when no theme gives one

    int number = 0;
    int shown = -1;  // the number the label's text holds
    engine::RoutineHandle pulse;
};

}  // namespace game
