#pragma once
// The game's popups. Only the question the tower asks exists so far; the
// popups themselves are filled in later.

#include "engine/scene/Component.h"

namespace game {

class GamePopupManager : public engine::Component {
public:
    // A popup is active: the idle countdown waits.
    virtual bool AnyPopupOpened() const { return false; }
};

}  // namespace game
