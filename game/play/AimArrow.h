#pragma once
// The arrow shown at the ball while a pull is under way: it points along the
// shot and stretches with the tension. Parked out of view otherwise.

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace game {

class AimArrow : public engine::Component {
public:
    engine::Vec2 minScale{0.55f, 0.38f};  // x-y scale at tension 0
    engine::Vec2 maxScale{0.4f, 1.0f};    // x-y scale at tension 1
    engine::Vec3 offset{0.0f};            // from the ball's world position

    static constexpr float HIDDEN_X = -20.0f;  // local x that puts the arrow out of view

    void AllignWithObject(const engine::Node& tr);
    // shootDirection: world x-y direction; a zero direction keeps the heading.
    void UpdateDirection(engine::Vec2 shootDirection, float tension);
    void OnShoot() { Hide(); }
    void Hide();
};

}  // namespace game
