/*
 * Combines a graphic's own colour, its tint and the group alpha into the drawn colour, leaving the
 * stored fields unchanged.
 */
#include "engine/ui/Graphic.h"

#include "engine/scene/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::GetRectTransform() const { return GetComponent<RectTransform>(); }

Color Graphic::DrawColor() const {
    Color c = color * tint;
    c.a *= CanvasGroup::AlphaAt(GetNode());
    return c;
}

}  // namespace engine
