#pragma once
// Near-miss detector: a trigger zone around the ball. Any entry during a
// flight marks it; the landing reads and clears the mark, and a near miss
// makes that landing a bonus landing. Which objects reach the zone is the
// layer set-up's business (the obstacle layer). Main thread.

#include "engine/scene/Component.h"

namespace game {

class BallTrigger : public engine::Component {
public:
    struct RiskyInfo {
        int streak = 0;         // near-miss landings in a row
        bool wasRisky = false;  // the last landing followed a near miss
    };

    RiskyInfo info;

    bool HitFlag() const { return hitFlag; }

    // Called at a landing: folds the mark into the streak and clears it.
    RiskyInfo UpdateState();
    void Reset();

    void OnTriggerEnter(engine::Collider& other) override;

private:
    bool hitFlag = false;
};

}  // namespace game
