#pragma once
// The backdrop behind the tower: a quad with the theme's vertical gradient,
// scaled at start to fill the camera's view, and the colour pulses the tower
// asks for: new floor (coloured images fading in and out), stage start and
// end (the gradient whitened and back), game over (a flash to the game-over
// colour) and the death warning (a quickening series of pulses, with the
// hurry label after the second).
//
// Gradient pulses write a private copy of the material and put the shared
// one back when they end, so the theme's changes made meanwhile show again.
// The gradient's roles cross over: the top colour lives in "_BottomColor".
// Every pulse is a routine of this component. Main thread.

#include <memory>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace engine {
class Camera;
class CanvasGroup;
class Image;
class Material;
class Renderer;
}  // namespace engine

namespace game {

class Background : public engine::Component {
public:
    // GameConfig.PULSE_INTERVALS, the death warning's rhythm (seconds): copied
    // from GameConfig at start.
    static inline std::vector<float> PULSE_INTERVALS;

    float nPulseUpTime = 0.0f;             // seconds, new-floor and game-over rise
    float nPulseDownTime = 0.0f;           // seconds, their fall
    float StateStartWhiteScale = 0.0f;     // 0 keeps the top colour, 1 is white
    float StageStartPulseUpTime = 0.3f;    // seconds
    float StageStartPulseDownTime = 0.5f;  // seconds
    float StageIdleTime = 0.4f;            // seconds at full colour
    float StateEndWhiteScale = 0.0f;
    float StageEndPulseUpTime = 0.0f;      // seconds
    float StageEndPulseDownTime = 0.0f;    // seconds
    float deathPulseUpTime = 0.0f;         // seconds, one warning pulse's rise
    float deathPulseDownTime = 0.0f;       // seconds, its fall
    float deathWarningLabelAlpha = 0.0f;   // the hurry label's opacity at a warning peak

    // Required links, checked at Start (the scene adds the fog and the pulse frame after the background).
    engine::Renderer* renderer = nullptr;        // the quad
    engine::CanvasGroup* pulseCanvas = nullptr;  // holds pulseImgs; its node is shown only while pulsing
    engine::Image* fogImg = nullptr;             // follows the top colour during gradient pulses
    // Optional.
    std::shared_ptr<engine::Material> material;  // the theme's shared gradient material, put back after a pulse
    engine::Camera* camera = nullptr;            // fitted to; the main camera when null
    std::vector<engine::Image*> pulseImgs;

    void Start() override;

    virtual void NewFloorPulse();
    virtual void TransitStartPulse();
    virtual void GameoverPulse();
    virtual void DeathWarning();
    virtual void StopDeathWarning();
    virtual void TransitFinishPulse();
    virtual void RevivePulse();

    void PositionBackgroundToCamera();
    // backTop of the current preset whitened by w (clamped to 0..1), alpha 1.
    static engine::Color WhitenedTop(float whiteScale);
    bool DeathWarningRunning() const { return IsRoutineRunning(deathWarningCoroutine); }

private:
    engine::Renderer* Quad() const;
    void ShowPulseCanvas(bool show);
    void ColourPulseImages(const engine::Color& c);

    engine::Routine NewFloorPulseCoroutine();
    engine::Routine TransitStartPulseCoroutine();
    engine::Routine TransitEndPulseCoroutine();
    engine::Routine GameoverCoroutine();
    engine::Routine DearthWarningCoroutine();
    engine::Routine SingleWarningPulseCoroutine(engine::CanvasGroup* labelCanvas);
    engine::Routine CanvasFade(engine::CanvasGroup* canvas, float from, float to, float animDuration);
    engine::Routine ColorFadeCoroutine(engine::Color topFrom, engine::Color btmFrom, engine::Color topTo,
                                       engine::Color btmTo, float animDuration);
    void RestoreSharedMaterial();

    engine::RoutineHandle deathWarningCoroutine;
    bool deathWarningStarted = false;
};

}  // namespace game
