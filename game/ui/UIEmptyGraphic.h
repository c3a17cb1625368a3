#pragma once
// An invisible touch area: a graphic that draws nothing but still catches
// the pointer. A popup's full-screen backing uses one so that touches never
// fall through to the play field or the menu below.

#include "engine/ui/Graphic.h"

namespace game {

class UIEmptyGraphic : public engine::Graphic {
public:
    UIEmptyGraphic() { raycastTarget = true; }
};

}  // namespace game
