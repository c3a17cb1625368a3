#pragma once
// A floor's own sling: part of the level data (a FloorData's slingData), kept
// here because the sling reads it.

#include "engine/math/Math.h"

namespace game {

struct SlingData {
    bool useCustomSling = false;  // false: the floor spans the sling over the full screen width
    engine::Vec3 leftPointPosition{0.0f};   // floor-local
    engine::Vec3 rightPointPosition{0.0f};  // floor-local
};

}  // namespace game
