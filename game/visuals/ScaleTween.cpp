/*
 * Writes a node's local scale on each tween step; callers co_await these routines to chain a rise
 * and a fall.
 */
#include "game/visuals/ScaleTween.h"

#include "engine/scene/Node.h"
#include "engine/scene/Tween.h"
#include "game/util/Ease.h"

namespace game {

engine::Routine EasedScaleTween(engine::Node& node, engine::Vec3 from, engine::Vec3 to, float animDuration,
                                EaseType curve) {
    co_await engine::Tween(animDuration, engine::TweenClock::Frame(), [&](float t) {
        // A curve value of 1.1 is cut to 1, so the scale holds at the target.
        node.SetLocalScale(engine::LerpExact(from, to, engine::Clamp01(Ease::Evaluate(curve, t))));
    });
}

engine::Routine RawScaleTween(engine::Node& node, engine::Vec3 from, engine::Vec3 to, float animDuration) {
    co_await engine::Tween(animDuration, engine::TweenClock::Frame(), [&](float t) {
        node.SetLocalScale(engine::LerpExact(from, to, t));
    });
}

}  // namespace game
