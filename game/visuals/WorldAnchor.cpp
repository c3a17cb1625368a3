/*
 * Each placement converts the world point to screen pixels, then to canvas units, and derives the
 * graphic's alpha from the rectangle's new top edge.
 */
#include "game/visuals/WorldAnchor.h"

#include <algorithm>

#include "engine/input/Pointer.h"
#include "engine/render/Render.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace game {

float WorldAnchor::ClearVisibility(float clear, float fade) {
    // Avoids dividing by zero: without a fade it is a hard step, and exactly on the line counts as
    // clear.
    if (fade <= 0.0f) return clear >= 0.0f ? 1.0f : 0.0f;
    return std::clamp(clear / fade, 0.0f, 1.0f);
}

float WorldAnchor::HudVisibility(float top, float canvasTop, float clearance, float fade) {
    if (clearance <= 0.0f) return 1.0f;
    // With canvasTop 960, clearance 100, fade 40 and top 840, clear is 20 and the result 0.5.
    return ClearVisibility((canvasTop - clearance) - top, fade);  // how far under the HUD's edge
}

void WorldAnchor::Place() {
    engine::Camera* cam = camera ? camera : GetNode().GetScene().MainCamera();
    auto* rect = GetComponent<engine::RectTransform>();
    if (!cam || !rect) return;
    const engine::Vec3 screen = cam->WorldToScreenPoint(position);
    const float raw = engine::RectTransformUtility::CanvasScaleFactor(*rect);
    const float scale = raw > 0.0f ? raw : 1.0f;
    rect->anchorMin = rect->anchorMax = engine::Vec2(0.0f);
    rect->anchoredPosition = engine::Vec2(screen.x, screen.y) / scale;
    // Leaves the alpha as last written, even mid-fade.
    if (hudClearance <= 0.0f) return;
    // A null result is remembered too, so a graphic added later goes unnoticed.
    if (!graphicFound) {
        graphic = GetComponent<engine::Graphic>();
        graphicFound = true;
    }
    if (!graphic) return;
    const float canvasTop = static_cast<float>(engine::Screen::height) / scale;
    const float top = rect->anchoredPosition.y + rect->sizeDelta.y * (1.0f - rect->pivot.y);
    graphic->tint.a = HudVisibility(top, canvasTop, hudClearance, hudFade);
}

}  // namespace game
