/*
 * Latches any trigger entry and folds it into a streak at each landing: marked, marked, unmarked
 * gives 1, 2, 0.
 */
#include "game/play/BallTrigger.h"

namespace game {

BallTrigger::RiskyInfo BallTrigger::UpdateState() {
    info.wasRisky = hitFlag;
    info.streak = hitFlag ? info.streak + 1 : 0;
    hitFlag = false;
    return info;
}

void BallTrigger::Reset() {
    info = RiskyInfo{};
    hitFlag = false;
}

void BallTrigger::OnTriggerEnter(engine::Collider& /*other*/) { hitFlag = true; }

}  // namespace game
