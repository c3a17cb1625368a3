/*
 * Turns a world point into canvas units for a UI rectangle, looking up camera and scale afresh on
 * each call.
 */
#include "game/visuals/WorldAnchor.h"

#include "engine/render/Render.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"

namespace game {

void WorldAnchor::Place() {
    engine::Camera* cam = camera ? camera : GetNode().GetScene().MainCamera();
    auto* rect = GetComponent<engine::RectTransform>();
    if (!cam || !rect) return;
    const engine::Vec3 screen = cam->WorldToScreenPoint(position);
    const float scale = engine::RectTransformUtility::CanvasScaleFactor(*rect);
    rect->anchorMin = rect->anchorMax = engine::Vec2(0.0f);
    // At scale 2, a screen x of 540 becomes 270; a scale of zero or less counts as 1, avoiding
    // division by zero.
    rect->anchoredPosition = engine::Vec2(screen.x, screen.y) / (scale > 0.0f ? scale : 1.0f);
}

}  // namespace game
