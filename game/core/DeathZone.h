#pragma once
// A side death zone: a tall trigger box just outside a screen edge. Anything
// that enters it raises Enter; the layer setup decides what can.

#include "engine/core/Event.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Component.h"

namespace game {

class DeathZone : public engine::Component {
public:
    engine::Event<> Enter;

    void Position(float minY, float height, float xCoord, float zDepth);
    void OnTriggerEnter(engine::Collider& other) override;
};

// The backdrop behind the tower: twice the screen wide and 30 units high.
class Flooring : public engine::Component {
public:
    void Position(const engine::Node& tr, float width);
};

}  // namespace game
