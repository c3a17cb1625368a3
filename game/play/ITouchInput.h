#pragma once
// Receiver of one pointer's gesture, in the input panel's local units.

#include "engine/math/Math.h"

namespace game {

class ITouchInput {
public:
    virtual ~ITouchInput() = default;
    virtual void TouchDown(engine::Vec2 position) = 0;
    virtual void TouchDrag(engine::Vec2 position) = 0;
    virtual void TouchFinish(engine::Vec2 position) = 0;
};

}  // namespace game
