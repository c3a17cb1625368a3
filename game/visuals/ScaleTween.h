#pragma once
// The scale steps the score, the gem counter and the floor labels animate
// with: a duration plus a curve over engine::Tween (first step in the frame
// the step starts, the end scale exactly on the last one, one frame after).

#include "engine/math/Math.h"
#include "engine/scene/Routine.h"
#include "game/util/EaseType.h"

namespace engine {
class Node;
}

namespace game {

// Eased, with the eased fraction clamped to 0..1 (an overshooting curve stops at `to`).
engine::Routine EasedScaleTween(engine::Node& node, engine::Vec3 from, engine::Vec3 to, float animDuration,
                                EaseType curve);
// Linear. The fraction is clamped, so the last step lands on `to` instead of
// passing it for one frame.
engine::Routine RawScaleTween(engine::Node& node, engine::Vec3 from, engine::Vec3 to, float animDuration);

}  // namespace game
