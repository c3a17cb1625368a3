#pragma once
// The scale steps the score, the gem counter and the floor labels animate
// with. A step is a duration plus a curve: each frame the elapsed time grows
// by the frame time and the scale is set from the fraction, until the
// fraction passes 1; then the end scale is set exactly and one more frame
// passes. The first step runs in the frame the tween starts.

#include "engine/math/Math.h"
#include "engine/scene/Routine.h"
#include "game/floors/LevelData.h"

namespace engine {
class Node;
}

namespace game {

// Eased, with the eased fraction clamped to 0..1 (an overshooting curve stops at `to`).
engine::Routine EasedScaleTween(engine::Node* node, engine::Vec3 from, engine::Vec3 to, float animDuration,
                                EaseType curve);
// Linear in the raw fraction, unclamped: the last step may pass `to` slightly
// before `to` is set exactly on the next frame.
engine::Routine RawScaleTween(engine::Node* node, engine::Vec3 from, engine::Vec3 to, float animDuration);

}  // namespace game
