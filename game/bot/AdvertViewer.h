#pragma once
// The auto-player's patience with adverts: while a house advert card is up
// it waits until closing loses nothing (the interstitial's close button
// shows, the rewarded countdown has run out) and then presses the close
// button through the real pointer path. A debug advert (one full-screen
// button) it presses after a moment, through the same path. Main thread.

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace game {

class DebugMediation;
class HouseAdverts;

class AdvertViewer : public engine::Component {
public:
    HouseAdverts* adverts = nullptr;        // scene-set; either or both
    DebugMediation* debugAdverts = nullptr;
    int closed = 0;                   // cards closed so far

    void LateUpdate() override;

private:
    void Press(engine::Vec2 at);
    int framesSincePress = -1;  // < 0: not pressed for this card
    int debugFrames = 0;        // frames a debug advert has been up
};

}  // namespace game
