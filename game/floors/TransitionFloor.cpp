/*
 * Keeps the game effects' wind node on the sling's ball, frame by frame, from OnTransitBall until
 * the floor is deactivated or reset.
 */
#include "game/floors/TransitionFloor.h"

#include "game/play/Ball.h"
#include "game/play/Sling.h"
#include "game/visuals/GameFX.h"

namespace game {

void TransitionFloor::OnTransitBall() {
    GameFX* fx = GameFX::Instance(GetScene());
    wind = fx ? fx->Wind() : nullptr;
    StopRoutine(windFollow);
    windFollow = StartRoutine(WindFollow());
}

engine::Routine TransitionFloor::WindFollow() {
    while (true) {
        Ball* ball = sling ? sling->GetBall() : nullptr;
        // A dead or missing ball ends the following; the wind then stays at its last place until
        // ReturnWind.
        if (!wind || !ball || ball->IsDead()) co_return;
        wind->SetPosition(ball->GetNode().Position());
        co_await engine::NextFrame();
    }
}

void TransitionFloor::ReturnWind() {
    // Stopped before the recycling, so the routine cannot move a wind already given back.
    StopRoutine(windFollow);
    if (wind) {
        if (GameFX* fx = GameFX::Instance(GetScene())) fx->RecycleWind();
    }
    wind = nullptr;
}

void TransitionFloor::Deactivate() {
    Floor::Deactivate();
    ReturnWind();
}

void TransitionFloor::Reset() {
    Floor::Reset();
    ReturnWind();
}

}  // namespace game
