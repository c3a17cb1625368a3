#include "game/bot/AdvertViewer.h"

#include "engine/input/Pointer.h"
#include "game/services/HouseAdverts.h"

namespace game {

void AdvertViewer::LateUpdate() {
    if (!adverts) return;
    engine::Vec2 at;
    if (!adverts->PatientClosePoint(at)) {
        framesSincePress = -1;
        return;
    }
    // Pressed and released together; press again only if the card stays up.
    constexpr int RETRY_FRAMES = 30;
    if (framesSincePress >= 0 && ++framesSincePress < RETRY_FRAMES) return;
    engine::PointerEvent e;
    e.phase = engine::PointerPhase::Down;
    e.position = at;
    engine::PointerInput::Push(e);
    e.phase = engine::PointerPhase::Up;
    engine::PointerInput::Push(e);
    framesSincePress = 0;
    ++closed;
}

}  // namespace game
