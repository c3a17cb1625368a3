#pragma once
// Turns one finger's gesture into the active sling's prepare, aim and shoot.
// A drag becomes a pull vector in world units that always points down or
// sideways; whether a release fires is the sling's decision. Owned by the
// floor stack, which keeps `sling` on the active floor's sling. Main thread.

#include "engine/core/Event.h"
#include "engine/math/Math.h"
#include "game/play/ITouchInput.h"

namespace game {

class Sling;

class TouchHandler final : public ITouchInput {
public:
    static constexpr float CANVAS_TO_WORLD = 7.0f / 960.0f;
    static constexpr float MAX_PULL = 100.0f;  // world units
    static constexpr float ZERO_PULL_SQR = 1e-10f;

    engine::Event<> StartAim;  // a pull begins; raised before the sling hears of it
    Sling* sling = nullptr;    // the active floor's sling; may be null

    engine::Vec2 Start() const { return start; }
    bool IgnoreTouch() const { return ignoreTouch; }

    void TouchDown(engine::Vec2 position) override;
    void TouchDrag(engine::Vec2 position) override;
    void TouchFinish(engine::Vec2 position) override;

    // The pull for a panel position, given where the pull began. Not finite
    // when either point is not.
    static engine::Vec2 PullVector(engine::Vec2 from, engine::Vec2 position);

private:
    engine::Vec2 start{0.0f};
    // Released where the panel could not place the pointer, the pull last aimed is used.
    engine::Vec2 lastPull{0.0f};
    bool ignoreTouch = false;
};

}  // namespace game
