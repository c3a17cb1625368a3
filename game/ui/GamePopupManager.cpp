/*
 * Routes pause, game over and revive requests to the popup queue with fixed priorities, and turns
 * a revive timeout into game over.
 */
#include "game/ui/GamePopupManager.h"

#include "game/ui/ResurrectPopup.h"
#include "game/visuals/Score.h"

namespace game {

void GamePopupManager::OnCreate() {
    if (!resurectPP) return;
    timeoutToken = resurectPP->Timeout.Subscribe([this] {
        // A timeout counts only while the revive popup is the active one.
        if (!resurrect || ActivePopup() != resurrect) return;
        CloseActivePopup(true);
        // The close may bring up a queued popup; ForceOpen then pushes that aside.
        OpenGameover(resurectPP->Score());
    });
}

void GamePopupManager::OnDestroy() {
    if (resurectPP) resurectPP->Timeout.Unsubscribe(timeoutToken);
}

void GamePopupManager::OpenPause() { Open(pause, FMPopupPriority::Normal); }

void GamePopupManager::OpenGameover(int /*score*/) {
    if (Score* score = Score::Instance(GetScene())) score->UpdateRecords();
    Open(gameover, FMPopupPriority::ForceOpen);
}

void GamePopupManager::OpenResurrect(int score, int highScore) {
    if (resurectPP) resurectPP->SetScores(score, highScore);
    Open(resurrect, FMPopupPriority::Normal);
}

}  // namespace game
