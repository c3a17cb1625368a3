#pragma once
// The game screen's popup manager: pause, game over and the stand-alone
// revive popup. The tower asks AnyPopupOpened to hold its idle countdown.
// When the revive popup's countdown runs out while it is on screen, the game
// over popup takes its place.

#include "engine/core/Event.h"
#include "game/ui/FMPopupManager.h"

namespace game {

class ResurrectPopup;

class GamePopupManager : public FMPopupManager {
public:
    // Scene references.
    FMPopup* pause = nullptr;
    FMPopup* gameover = nullptr;
    FMPopup* resurrect = nullptr;
    ResurrectPopup* resurectPP = nullptr;  // the revive popup's content; optional

    void DeclareLinks(engine::Links& links) const override;
    void OnCreate() override;
    void OnDestroy() override;

    void OpenPause();
    void OpenGameover(int score);
    void OpenResurrect(int score, int highScore);
    virtual bool AnyPopupOpened() const { return ActivePopup() != nullptr; }
    void CloseActive() { CloseActivePopup(true); }

private:
    engine::EventToken timeoutToken;
};

}  // namespace game
