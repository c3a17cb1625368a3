/*
 * Keeps a screen-space number over a node in the world. SetNumber only stores the value;
 * LateUpdate writes it to the label when it has changed, then places, scales and fades the label.
 * Pulse animates the node's own scale, and the swelling reaches the label through the scale
 * LateUpdate copies.
 */
#include "game/visuals/LevelIndicator.h"

#include <algorithm>

#include "engine/input/Pointer.h"
#include "engine/render/Render.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/visuals/ColorTheme.h"
#include "game/visuals/ScaleTween.h"
#include "game/visuals/Score.h"
#include "game/visuals/WorldAnchor.h"

namespace game {

void LevelIndicator::SetNumber(int value) { number = value; }

void LevelIndicator::Pulse() {
    // Two pulses running at once would both write the node's scale, so the earlier one ends first.
    StopRoutine(pulse);
    pulse = StartRoutine(PulseCoroutine());
}

engine::Routine LevelIndicator::PulseCoroutine() {
    engine::Node& node = GetNode();
    // The rise takes 70% of the time and the fall 30%: 0.14 s and 0.06 s for the default 0.2 s.
    co_await RawScaleTween(node, engine::Vec3(1.0f), pulseMaxScale, pulseDuration * 0.7f);
    co_await RawScaleTween(node, pulseMaxScale, engine::Vec3(1.0f), pulseDuration * 0.3f);
}

void LevelIndicator::ShowLabel(bool show) {
    if (label) label->GetNode().SetActive(show);
}

void LevelIndicator::OnEnable() { ShowLabel(true); }

void LevelIndicator::OnDisable() {
    // A pulse cut short by pooling must not leave the label swollen.
    GetNode().SetLocalScale(engine::Vec3(1.0f));
    ShowLabel(false);
}

void LevelIndicator::FindLabelParts() {
    partsOf = label;
    labelRect = label ? label->GetRectTransform() : nullptr;
    labelCanvas = labelRect ? labelRect->GetCanvas() : nullptr;
    if (label) ownColor = label->color;
}

void LevelIndicator::LateUpdate() {
    if (!label) return;
    if (shown != number) {
        game::SetNumber(*label, number);
        shown = number;
    }
    // Must run before the colour is written below, or ownColor would pick up a themed or faded
    // colour instead of the label's own.
    if (partsOf != label) FindLabelParts();
    // Floor numbers take the theme's HUD colour, so pale themes keep them readable.
    engine::Color color = ownColor;
    if (const ColorTheme* theme = ColorTheme::InstanceIfExist(GetScene())) {
        const engine::Color& hud = theme->HudColor();
        color = engine::Color(hud.r, hud.g, hud.b, hud.a * alpha);
    }
    // Set afresh each frame, so the fades below multiply a full alpha rather than the last frame's
    // result.
    label->color = color;
    engine::Camera* cam = camera ? camera : GetNode().GetScene().MainCamera();
    engine::RectTransform* rect = labelRect;
    if (!cam || !rect) return;
    const engine::Vec3 screen = cam->WorldToScreenPoint(GetNode().Position());
    const float raw = labelCanvas ? labelCanvas->ScaleFactor() : 1.0f;
    // Pixels divided by this give canvas units: 1080 pixels at scale 2 are 540. A scale of 0 or
    // less counts as 1, which keeps the divisions valid.
    const float scale = raw > 0.0f ? raw : 1.0f;
    rect->anchorMin = rect->anchorMax = engine::Vec2(0.0f);
    rect->anchoredPosition = engine::Vec2(screen.x, screen.y) / scale;
    label->GetNode().SetLocalScale(GetNode().LocalScale());
    if (bannerClearance > 0.0f) {
        // The same fade with the banner's top edge as the line, seen from below.
        label->color.a *= WorldAnchor::ClearVisibility(rect->anchoredPosition.y - bannerClearance, hudFade);
    }
    if (hudClearance > 0.0f) {
        const float canvasTop = static_cast<float>(engine::Screen::height) / scale;
        // The height grows with the pulse: y 900, height 40 and scale 1.2 put the top at 948.
        const float labelTop = rect->anchoredPosition.y + rect->sizeDelta.y * GetNode().LocalScale().y;
        label->color.a *= WorldAnchor::HudVisibility(labelTop, canvasTop, hudClearance, hudFade);
    }
}

}  // namespace game
