#pragma once
// The revive offer's radial countdown: while its node is on, the image's fill
// runs from 1 to 0 over `time` (after `delay`), then Timeout is raised. The
// countdown stops when the node is switched off. Main thread; scaled frame
// time.

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace engine {
class Image;
}

namespace game {

class ImageFillTimer : public engine::Component {
public:
    engine::Event<> Timeout;
    float time = 5.0f;             // seconds (scene setting)
    float delay = 0.0f;            // seconds (scene setting)
    engine::Image* image = nullptr;  // scene-set: the filled image
    bool sendEvent = false;

    void DeclareLinks(engine::Links& links) const override;
    void OnEnable() override;
    void OnDisable() override;
    void KillAutoCloseTimer() { sendEvent = false; }

private:
    engine::Routine CountdownCoroutine();
};

// The countdown both timers share: the fill from 1 to 0 over `length` after
// `wait`, then one more frame.
engine::Routine FillCountdown(engine::Image& image, float length, float wait);

}  // namespace game
