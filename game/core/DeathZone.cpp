/*
 * Places the side trigger boxes and the backdrop from values the caller passes in, and reports a
 * trigger entry as an event without looking at what entered.
 */
#include "game/core/DeathZone.h"

#include "engine/scene/Node.h"

namespace game {

void DeathZone::Position(float minY, float height, float xCoord, float zDepth) {
    const float tall = height * 10.5f;
    engine::BoxCollider* box = GetComponent<engine::BoxCollider>();
    if (!box) box = &GetNode().AddComponent<engine::BoxCollider>();
    box->SetTrigger(true);
    box->SetSize(engine::Vec3(1.0f, tall, 3.0f));
    GetNode().SetRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    // Half the box's width of 1, so its inner face lies on xCoord: 3 gives a centre at 3.5, -3 one
    // at -3.5.
    const float d = xCoord < 0.0f ? -0.5f : 0.5f;
    GetNode().SetPosition(engine::Vec3(xCoord + d, tall * 0.5f + minY + 0.5f, zDepth + 1.0f));
}

void DeathZone::OnTriggerEnter(engine::Collider& /*other*/) { Enter.Raise(); }

void Flooring::Position(const engine::Node& tr, float width) {
    GetNode().SetRotation(tr.Rotation());
    GetNode().SetPosition(tr.Position() + tr.Forward() * 0.8f + engine::Vec3(0.0f, 5.0f, 2.0f));
    GetNode().SetLocalScale(engine::Vec3(2.0f * width, 30.0f, 1.0f));
}

}  // namespace game
