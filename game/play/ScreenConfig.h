#pragma once
// The playfield frame, measured once by the tower and copied by value into
// the floor stack, the provider, every floor and every sling. It lives with
// the sling, the lowest of its holders.

#include "engine/math/Math.h"

namespace game {

struct ScreenConfig {
    float Width = 0.0f;   // world units; 8 by construction
    float Height = 0.0f;  // world units
    engine::Vec3 Left{0.0f};
    engine::Vec3 Right{0.0f};
    engine::Vec3 ActiveFloorPosition{0.0f};

    // Not configured yet: holders take a frame only once.
    bool Empty() const { return Left == engine::Vec3(0.0f) || Right == engine::Vec3(0.0f); }
};

}  // namespace game
