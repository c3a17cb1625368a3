#pragma once
// The auto-player's patience with adverts: while a house advert card is up
// it waits until closing loses nothing (the interstitial's close button
// shows, the rewarded countdown has run out) and then presses the close
// button through the real pointer path. Main thread.

#include "engine/scene/Component.h"

namespace game {

class HouseAdverts;

class AdvertViewer : public engine::Component {
public:
    HouseAdverts* adverts = nullptr;  // scene-set
    int closed = 0;                   // cards closed so far

    void LateUpdate() override;

private:
    int framesSincePress = -1;  // < 0: not pressed for this card
};

}  // namespace game
