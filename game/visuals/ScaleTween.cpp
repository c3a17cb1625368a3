#include "game/visuals/ScaleTween.h"

#include "engine/core/Time.h"
#include "engine/scene/Node.h"
#include "game/util/Ease.h"

namespace game {

engine::Routine EasedScaleTween(engine::Node* node, engine::Vec3 from, engine::Vec3 to, float animDuration,
                                EaseType curve) {
    float k = 0.0f;
    float elapsed = 0.0f;
    while (k <= 1.0f) {
        elapsed += engine::Time::deltaTime;
        k = animDuration > 0.0f ? elapsed / animDuration : 2.0f;
        const float e = engine::Clamp01(Ease::Evaluate(curve, k));
        if (node) node->SetLocalScale(from + (to - from) * e);
        co_await engine::NextFrame();
    }
    if (node) node->SetLocalScale(to);
    co_await engine::NextFrame();
}

engine::Routine RawScaleTween(engine::Node* node, engine::Vec3 from, engine::Vec3 to, float animDuration) {
    float k = 0.0f;
    float elapsed = 0.0f;
    while (k <= 1.0f) {
        elapsed += engine::Time::deltaTime;
        k = animDuration > 0.0f ? elapsed / animDuration : 2.0f;
        if (node) node->SetLocalScale(animDuration > 0.0f ? from + (to - from) * k : to);
        co_await engine::NextFrame();
    }
    if (node) node->SetLocalScale(to);
    co_await engine::NextFrame();
}

}  // namespace game
