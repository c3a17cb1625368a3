#pragma once
// A coloured sprite filling its rectangle, optionally only partly drawn:
// type Filled with fillAmount 0..1, growing from fillOrigin either
// horizontally or as a 360-degree sweep (clockwise by default, starting at the
// top for origin Top). fillAmount is clamped when drawn.

#include <cstdint>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

class Image : public Graphic {
public:
    Image() : Graphic(Kind::Image) {}

    enum class Type : std::uint8_t { Simple, Filled };
    enum class FillMethod : std::uint8_t { Horizontal, Radial360 };
    // Horizontal: Left, Right. Radial360: Bottom, Right, Top, Left.
    enum class Origin : std::uint8_t { Bottom = 0, Right = 1, Top = 2, Left = 3 };

    Sprite sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    Origin fillOrigin = Origin::Top;
    bool fillClockwise = true;
    float fillAmount = 1.0f;
    bool preserveAspect = false;  // textures: letterbox inside the rect
    // A backdrop (a popup's dimming): also stretched over the bars around
    // the play area, so that it dims the whole window, not a band of it.
    bool fillsWindow = false;

    // The fraction actually drawn (1 for Simple).
    float DrawnFill() const;
};

}  // namespace engine
