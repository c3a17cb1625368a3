#pragma once
// The tall floor that closes a stage. While the ball rests in its sling the
// game effects' wind follows the ball.

#include "game/floors/Floor.h"

namespace game {

class TransitionFloor : public Floor {
public:
    void Prepare(float floorHeight) { SetHeight(floorHeight); }

    void Activate() override { Floor::Activate(); }
    void Deactivate() override;
    void Reset() override;
    void OnTransitBall() override;

    engine::Node* Wind() const { return wind; }

private:
    engine::Routine WindFollow();
    void ReturnWind();

    engine::Node* wind = nullptr;
    engine::RoutineHandle windFollow;
};

}  // namespace game
