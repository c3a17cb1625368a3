/*
 * Decides at touch down whether a gesture counts, then passes its drags and release to the sling
 * as pulls measured from the starting point. A refused gesture stays ignored until the next touch
 * down.
 */
#include "game/play/TouchHandler.h"

#include "game/play/Sling.h"

namespace game {

engine::Vec2 TouchHandler::PullVector(engine::Vec2 from, engine::Vec2 position) {
    // 960 canvas units make 7 world units, so a drag of 480 is a pull of 3.5.
    engine::Vec2 d = (position - from) * CANVAS_TO_WORLD;
    // A pull always points down or sideways: dragging up mirrors to dragging down.
    if (d.y > 0.0f) d = -d;
    const float length = glm::length(d);
    if (length > MAX_PULL) d *= MAX_PULL / length;
    return d;
}

void TouchHandler::TouchDown(engine::Vec2 position) {
    ignoreTouch = false;
    lastPull = engine::Vec2(0.0f);
    if (sling && sling->CanShoot()) {
        if (StartAim.HasListeners()) StartAim.Raise();
        start = position;
        sling->PrepareForAim(position);
    } else {
        ignoreTouch = true;
    }
}

void TouchHandler::TouchDrag(engine::Vec2 position) {
    if (ignoreTouch || !sling) return;
    const engine::Vec2 d = PullVector(start, position);
    if (!engine::IsFinite(d)) return;
    lastPull = d;
    sling->Aim(d);
}

void TouchHandler::TouchFinish(engine::Vec2 position) {
    if (ignoreTouch || !sling) return;
    engine::Vec2 d = PullVector(start, position);
    if (!engine::IsFinite(d)) d = lastPull;
    if (glm::dot(d, d) < ZERO_PULL_SQR) d = engine::Vec2(0.0f, 1.0f);
    sling->Shoot(engine::Vec3(d.x, d.y, 0.0f));
}

}  // namespace game
