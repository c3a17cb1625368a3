#pragma once
// Base of every popup: something that animates itself open and closed and may
// close itself after a show time. The popup manager opens and closes popups
// through Open/Close semantics or calls the animations directly; subclasses
// (the fade views, the reward popup) supply the animations.

#include "engine/scene/Component.h"

namespace game {

class FMPopup : public engine::Component {
public:
    bool IsAutoclosingPopup = false;  // closes itself after showTime (scene setting)
    float showTime = 0.0f;            // seconds (scene setting)
    float currentShowTime = 0.0f;     // seconds left; refilled on opening, 0 on closing

    void Open();
    void Close();

    virtual void StartOpenAnimation() {}
    virtual void StartClosingAnimation() {}
};

}  // namespace game
