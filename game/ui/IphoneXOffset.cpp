/*
 * Chooses how the canvases scale for the screen's shape and works out how far top controls stay
 * from the top edge. IphoneXOffset caches the screen values it last saw and recomputes only when
 * one of them changes; TopOffset reads the result each frame and shifts its own rectangle by
 * whatever the safe area does not already cover.
 */
#include "game/ui/IphoneXOffset.h"

#include <algorithm>

#include "engine/input/Pointer.h"
#include "engine/scene/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace game {

void IphoneXOffset::OnCreate() {
    // Only the first instance in a scene registers; a later one still runs its own Check.
    if (!Instance(GetScene())) SingletonCore<IphoneXOffset>::Register(*this);
    Check();
}

void IphoneXOffset::OnDestroy() { SingletonCore<IphoneXOffset>::Unregister(*this); }

void IphoneXOffset::Update() {
    if (engine::Screen::width != seenWidth || engine::Screen::height != seenHeight ||
        engine::Screen::safeArea.top != seenTopInset) {
        Check();
    }
}

void IphoneXOffset::Check() {
    seenWidth = engine::Screen::width;
    seenHeight = engine::Screen::height;
    seenTopInset = engine::Screen::safeArea.top;
    // Height over width: 2048 x 2732 gives about 1.33 and is wide, 1080 x 1920 gives about 1.78
    // and is not. A width of 0 counts as not wide and avoids the division.
    wide = seenWidth > 0 && static_cast<float>(seenHeight) / static_cast<float>(seenWidth) < WIDE_SCREEN_RATIO;
    for (engine::CanvasScaler* scaler : scalers) {
        if (scaler) scaler->matchWidthOrHeight = wide ? 1.0f : 0.0f;
    }
    // -1 marks the offset as not computed; without this reset CalcOffset would return the old
    // value.
    offset = -1;
    CalcOffset();
}

int IphoneXOffset::CalcOffset() {
    if (offset != -1) return offset;
    float height = 0.0f, scale = 1.0f;
    if (canvs) {
        height = canvs->Size().y;
        scale = engine::RectTransformUtility::CanvasScaleFactor(*canvs);
    }
    float units = height * OFFSET_FRACTION;
    const float inset = engine::Screen::safeArea.top;
    // The inset is in pixels and is divided by the scale to get canvas units. A canvas 1920 high
    // asks for 96: an inset of 150 at scale 1.5 is 100 units and wins, one of 132 is 88 and does
    // not.
    if (engine::IsFinite(inset) && inset > 0.0f && scale > 0.0f) units = std::max(units, inset / scale);
    offset = static_cast<int>(units);
    return offset;
}

void TopOffset::OnCreate() {
    if (auto* rt = GetComponent<engine::RectTransform>()) {
        basePosition = rt->anchoredPosition;
        based = true;
    }
}

void TopOffset::Update() {
    const IphoneXOffset* x = IphoneXOffset::Instance(GetScene());
    auto* rt = GetComponent<engine::RectTransform>();
    if (!based || !x || !rt) return;
    const float scale = engine::RectTransformUtility::CanvasScaleFactor(*rt);
    const float inset = engine::IsFinite(engine::Screen::safeArea.top) && scale > 0.0f
                            ? std::max(0.0f, engine::Screen::safeArea.top / scale)
                            : 0.0f;
    // With an offset of 96 and an inset of 88 only 8 units are added. The clamp also covers the
    // offset's cut fraction: 100 against an inset of 100.5 gives 0, not an upward shift.
    const float offset = std::max(0.0f, static_cast<float>(x->Offset()) - inset);
    // Counted from the stored base position, so repeated frames do not add up.
    rt->anchoredPosition = basePosition - engine::Vec2(0.0f, offset);
}

}  // namespace game
