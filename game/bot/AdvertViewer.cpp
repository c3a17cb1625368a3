#include "game/bot/AdvertViewer.h"

#include "engine/input/Pointer.h"
#include "game/services/DebugMediation.h"
#include "game/services/HouseAdverts.h"

namespace game {

void AdvertViewer::Press(engine::Vec2 at) {
    engine::PointerEvent e;
    e.phase = engine::PointerPhase::Down;
    e.position = at;
    engine::PointerInput::Push(e);
    e.phase = engine::PointerPhase::Up;
    engine::PointerInput::Push(e);
}

void AdvertViewer::LateUpdate() {
    // Half a second on a debug advert, as a player glances at it, then its button.
    constexpr int DEBUG_LOOK_FRAMES = 30;
    if (debugAdverts && debugAdverts->FullScreenUp()) {
        if (++debugFrames >= DEBUG_LOOK_FRAMES) {
            Press(DebugMediation::FullScreenRect().Center());
            debugFrames = 0;
            ++closed;
        }
        return;
    }
    debugFrames = 0;
    if (!adverts) return;
    engine::Vec2 at;
    if (!adverts->PatientClosePoint(at)) {
        framesSincePress = -1;
        return;
    }
    // Pressed and released together; press again only if the card stays up.
    constexpr int RETRY_FRAMES = 30;
    if (framesSincePress >= 0 && ++framesSincePress < RETRY_FRAMES) return;
    Press(at);
    framesSincePress = 0;
    ++closed;
}

}  // namespace game
