/*
 * Scales the backdrop quad to the camera's view and plays the colour pulses as routines. Gradient
 * pulses read their starting colours from the shared material, fade the renderer's own copy
 * through ColorFadeCoroutine and back, then hand the shared material back. The new-floor pulse and
 * the death warning instead tint the pulse images and fade pulseCanvas, which they share. Start
 * has to find its links wired first, because the pulses use renderer, pulseCanvas and fogImg
 * without checking them.
 */
#include "game/visuals/Background.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/render/Render.h"
#include "engine/scene/Tween.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/visuals/ColorTheme.h"
#include "game/visuals/GameFX.h"

namespace game {

namespace {

struct Hsv {
    float h, s, v;
};

// Hue is scaled to 0..1 rather than degrees. When red is largest and blue exceeds green the raw
// hue is negative and is wrapped by adding 1: (1, 0, 0.5) gives -0.5 / 6 = -0.083, stored as about
// 0.917. Greys have no spread, so they keep hue 0 and saturation 0, and black skips the division
// by its zero maximum.
Hsv ToHsv(const engine::Color& c) {
    const float mx = std::max({c.r, c.g, c.b});
    const float mn = std::min({c.r, c.g, c.b});
    const float d = mx - mn;
    float h = 0.0f;
    if (d > 0.0f) {
        if (mx == c.r) h = std::fmod((c.g - c.b) / d, 6.0f);
        else if (mx == c.g) h = (c.b - c.r) / d + 2.0f;
        else h = (c.r - c.g) / d + 4.0f;
        h /= 6.0f;
        if (h < 0.0f) h += 1.0f;
    }
    return {h, mx > 0.0f ? d / mx : 0.0f, mx};
}

// Inverse of ToHsv, except that alpha comes back as 1. The whole part of h6 picks one of six hue
// sectors and f is the position inside it: hue 0.917 with s = v = 1 gives sector 5, f = 0.5 and
// (1, 0, 0.5). The modulo lets hue 1 wrap to sector 0.
engine::Color FromHsv(const Hsv& x) {
    const float h6 = x.h * 6.0f;
    const int sector = static_cast<int>(std::floor(h6)) % 6;
    const float f = h6 - std::floor(h6);
    const float p = x.v * (1.0f - x.s);
    const float q = x.v * (1.0f - x.s * f);
    const float t = x.v * (1.0f - x.s * (1.0f - f));
    switch (sector) {
        case 0: return {x.v, t, p, 1.0f};
        case 1: return {q, x.v, p, 1.0f};
        case 2: return {p, x.v, t, 1.0f};
        case 3: return {p, q, x.v, 1.0f};
        case 4: return {t, p, x.v, 1.0f};
        default: return {x.v, p, q, 1.0f};
    }
}

}  // namespace

engine::Color Background::WhitenedTop(float whiteScale) {
    const float w = engine::Clamp01(whiteScale);
    Hsv hsv = ToHsv(ColorTheme::Current.backTop);
    hsv.s *= 1.0f - w;
    hsv.v += (1.0f - hsv.v) * w;
    return FromHsv(hsv);
}

engine::Renderer* Background::Quad() const { return renderer; }

void Background::Start() {
    if (!RequireWired("Background", {{"renderer", renderer}, {"pulseCanvas", pulseCanvas}, {"fogImg", fogImg}})) return;
    PositionBackgroundToCamera();
}

// The world-space span between opposite viewport corners, taken at the quad's distance, becomes
// its local x and y scale. That fills the view for a one-unit quad under unscaled parents. The
// camera's rotation is changed temporarily, so a return added before the last line would leave the
// camera level.
void Background::PositionBackgroundToCamera() {
    engine::Camera* cam = camera ? camera : GetNode().GetScene().MainCamera();
    if (!cam) return;
    engine::Node& camNode = cam->GetNode();
    // Measured as if the camera were level; its tilt is put back afterwards.
    const engine::Quat tilt = camNode.Rotation();
    camNode.SetRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    const float distance = glm::length(GetNode().Position() - camNode.Position());
    const engine::Vec3 p0 = cam->ViewportToWorldPoint(engine::Vec3(0.0f, 0.0f, distance));
    const engine::Vec3 p1 = cam->ViewportToWorldPoint(engine::Vec3(1.0f, 1.0f, distance));
    const engine::Vec3 scale = GetNode().LocalScale();
    GetNode().SetLocalScale(engine::Vec3(p1.x - p0.x, p1.y - p0.y, scale.z));
    camNode.SetRotation(tilt);
}

void Background::ShowPulseCanvas(bool show) {
    pulseCanvas->GetNode().SetActive(show);
}

void Background::ColourPulseImages(const engine::Color& c) {
    for (engine::Image* img : pulseImgs)
        if (img) img->color = c;
}

void Background::RestoreSharedMaterial() {
    if (material) renderer->SetSharedMaterial(material);
}

// ---- building blocks ----------------------------------------------------------

engine::Routine Background::CanvasFade(engine::CanvasGroup* canvas, float from, float to, float animDuration) {
    // The lambda captures by reference, which holds because the parameters live in this routine's
    // frame until the awaited tween ends.
    co_await engine::Tween(animDuration, engine::TweenClock::Frame(), [&](float t) {
        canvas->alpha = engine::LerpExact(from, to, t);
    });
}

// Colours are taken by value so that they outlast the caller's expressions across frames. The top
// pair drives "_BottomColor" and the fog together, keeping both the same colour at each step.
engine::Routine Background::ColorFadeCoroutine(engine::Color topFrom, engine::Color btmFrom, engine::Color topTo,
                                               engine::Color btmTo, float animDuration) {
    co_await engine::Tween(animDuration, engine::TweenClock::Frame(), [&](float t) {
        const engine::Color top = engine::LerpExact(topFrom, topTo, t);
        // Asked for every step: another pulse may have put the shared material back meanwhile.
        renderer->GetMaterial().SetColor("_BottomColor", top);
        fogImg->color = top;
        renderer->GetMaterial().SetColor("_TopColor", engine::LerpExact(btmFrom, btmTo, t));
    });
}

// ---- pulses -------------------------------------------------------------------

void Background::NewFloorPulse() { StartRoutine(NewFloorPulseCoroutine()); }
void Background::TransitStartPulse() { StartRoutine(TransitStartPulseCoroutine()); }
void Background::RevivePulse() { StartRoutine(TransitStartPulseCoroutine()); }
void Background::TransitFinishPulse() { StartRoutine(TransitEndPulseCoroutine()); }
void Background::GameoverPulse() { StartRoutine(GameoverCoroutine()); }

engine::Routine Background::NewFloorPulseCoroutine() {
    // The theme is read after this wait, so a preset applied in the meantime supplies the pulse
    // colour.
    co_await engine::NextFrame();
    ColourPulseImages(ColorTheme::Current.backNewFloor);
    ShowPulseCanvas(true);
    co_await CanvasFade(pulseCanvas, 0.0f, 1.0f, nPulseUpTime);
    co_await CanvasFade(pulseCanvas, 1.0f, 0.0f, nPulseDownTime);
    ShowPulseCanvas(false);
}

// Both gradient ends fade to one whitened colour, hold for StageIdleTime, then return to the
// colours read here. With the default times that is 0.3 + 0.4 + 0.5 = 1.2 seconds before the
// shared material returns. Without a material there are no starting colours, so nothing plays.
engine::Routine Background::TransitStartPulseCoroutine() {
    if (!material) co_return;
    const engine::Color topFrom = material->GetColor("_BottomColor");
    const engine::Color btmFrom = material->GetColor("_TopColor");
    const engine::Color pulse = WhitenedTop(StateStartWhiteScale);
    co_await ColorFadeCoroutine(topFrom, btmFrom, pulse, pulse, StageStartPulseUpTime);
    co_await engine::Seconds(StageIdleTime);
    co_await ColorFadeCoroutine(pulse, pulse, topFrom, btmFrom, StageStartPulseDownTime);
    co_await engine::EndOfFrame();
    RestoreSharedMaterial();
}

engine::Routine Background::TransitEndPulseCoroutine() {
    if (!material) co_return;
    const engine::Color topFrom = material->GetColor("_BottomColor");
    const engine::Color btmFrom = material->GetColor("_TopColor");
    const engine::Color pulse = WhitenedTop(StateEndWhiteScale);
    co_await ColorFadeCoroutine(topFrom, btmFrom, pulse, pulse, StageEndPulseUpTime);
    co_await ColorFadeCoroutine(pulse, pulse, topFrom, btmFrom, StageEndPulseDownTime);
    co_await engine::EndOfFrame();
    RestoreSharedMaterial();
}

// Same course as the stage pulses without the hold, but the peak is the theme's game-over colour,
// unwhitened, and the timing is borrowed from the new-floor pulse.
engine::Routine Background::GameoverCoroutine() {
    if (!material) co_return;
    const engine::Color topFrom = material->GetColor("_BottomColor");
    const engine::Color btmFrom = material->GetColor("_TopColor");
    const engine::Color g = ColorTheme::Current.backGameover;
    co_await ColorFadeCoroutine(topFrom, btmFrom, g, g, nPulseUpTime);
    co_await ColorFadeCoroutine(g, g, topFrom, btmFrom, nPulseDownTime);
    co_await engine::EndOfFrame();
    RestoreSharedMaterial();
}

// ---- death warning ------------------------------------------------------------

void Background::DeathWarning() {
    // A repeated call restarts the series instead of running two at once. The flag means that a
    // handle has been stored, not that the routine is still running; DeathWarningRunning answers
    // that.
    if (deathWarningStarted) StopRoutine(deathWarningCoroutine);
    deathWarningCoroutine = StartRoutine(DearthWarningCoroutine());
    deathWarningStarted = true;
}

// A stopped routine never reaches its own last line, so the canvas has to be hidden here. The
// hurry label is hidden here as well, since the routine's normal end hides just the canvas.
void Background::StopDeathWarning() {
    if (deathWarningStarted) StopRoutine(deathWarningCoroutine);
    if (GameFX* fx = GameFX::Instance(GetScene())) fx->HideHurry();
    ShowPulseCanvas(false);
}

engine::Routine Background::DearthWarningCoroutine() {
    const std::vector<float>& intervals = PULSE_INTERVALS;
    co_await engine::NextFrame();
    ColourPulseImages(ColorTheme::Current.backGameover);
    ShowPulseCanvas(true);
    engine::CanvasGroup* label = nullptr;
    // One pulse and one pause per interval. The label is fetched after the second pulse (i == 1),
    // so the third is the first to animate it; with fewer than two intervals it is not shown. It
    // stays null when there is no GameFX, and the pulses run without it.
    for (std::size_t i = 0; i < intervals.size(); ++i) {
        co_await SingleWarningPulseCoroutine(label);
        if (i == 1) {
            if (GameFX* fx = GameFX::Instance(GetScene())) label = fx->ShowHurry();
        }
        co_await engine::Seconds(intervals[i]);
    }
    ShowPulseCanvas(false);
}

engine::Routine Background::SingleWarningPulseCoroutine(engine::CanvasGroup* labelCanvas) {
    struct Phase {
        float duration, canvasFrom, canvasTo, labelFrom, labelTo;
    };
    // The label moves against the canvas: while the canvas rises from 0 to 1, the label goes from
    // full opacity to deathWarningLabelAlpha, then both return. Each pulse therefore ends with the
    // canvas invisible and the label at 1.
    const Phase phases[2] = {{deathPulseUpTime, 0.0f, 1.0f, 1.0f, deathWarningLabelAlpha},
                             {deathPulseDownTime, 1.0f, 0.0f, deathWarningLabelAlpha, 1.0f}};
    for (const Phase& phase : phases) {
        co_await engine::Tween(phase.duration, engine::TweenClock::Frame(), [&](float t) {
            pulseCanvas->alpha = engine::LerpExact(phase.canvasFrom, phase.canvasTo, t);
            if (labelCanvas) labelCanvas->alpha = engine::LerpExact(phase.labelFrom, phase.labelTo, t);
        });
    }
}

}  // namespace game
