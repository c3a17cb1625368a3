#pragma once
// Base of everything a canvas draws (Image, Text). A graphic draws its node's
// RectTransform rectangle; without one it draws nothing and is never hit.
//
// The colour on screen is color x tint (set by a Selectable: pressed,
// disabled) with the alpha of the enclosing CanvasGroups multiplied in.
// raycastTarget makes the graphic catch the pointer for the EventSystem.

#include <cstdint>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class RectTransform;

class Graphic : public Component {
public:
    // What the mesh builder draws it as, so its walk needs one cast, not one per kind.
    enum class Kind : std::uint8_t { Other, Image, Text };

    Color color{1.0f};
    bool raycastTarget = true;
    Color tint{1.0f};  // owned by the Selectable driving this graphic

    RectTransform* GetRectTransform() const;
    // color x tint with the CanvasGroup alpha; what the renderer uses.
    Color DrawColor() const;
    Kind GetKind() const { return kind; }

protected:
    Graphic() = default;
    explicit Graphic(Kind k) : kind(k) {}

private:
    Kind kind = Kind::Other;
};

}  // namespace engine
