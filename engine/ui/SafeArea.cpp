/*
 * Stretches the element over its parent, less the screen insets turned into canvas units, with
 * invalid or negative insets counting as zero.
 */
#include "engine/ui/SafeArea.h"

#include "engine/input/Pointer.h"
#include "engine/scene/Node.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void SafeArea::Apply() {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    const float scale = RectTransformUtility::CanvasScaleFactor(*rt);
    const ScreenInsets& in = Screen::safeArea;
    const auto units = [scale](float pixels) { return IsFinite(pixels) && pixels > 0.0f ? pixels / scale : 0.0f; };
    const Vec2 min(units(in.left), units(in.bottom));
    const Vec2 max(units(in.right), units(in.top));
    rt->anchorMin = Vec2(0.0f);
    rt->anchorMax = Vec2(1.0f);
    rt->pivot = Vec2(0.5f);
    rt->sizeDelta = -(min + max);
    // The centred pivot moves by half the difference: a left inset of 100 pixels at scale 2 gives
    // size -50 and position +25.
    rt->anchoredPosition = (min - max) * 0.5f;
}

}  // namespace engine
