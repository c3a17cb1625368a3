/*
 * Fills the game-over body each time it is enabled and keeps its sound toggle in step with the
 * audio setting. OnEnable opens the animated views, refreshes toggle, backdrop and scores, then
 * starts the routine that makes the canvas group interactable after a delay. OnDisable takes that
 * away again, so the next opening starts with buttons that do not react yet.
 */
#include "game/ui/GameoverPopup.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/ui/AudioManager.h"
#include "game/ui/CustomToggle.h"
#include "game/ui/FMPopup.h"
#include "game/ui/PausePopup.h"
#include "game/visuals/Score.h"

namespace game {

void GameoverPopup::SetScores(int score) {
    if (scoreLabel) scoreLabel->SetNumber(score);
    // The best score comes from Score, not from the argument; a scene without a Score shows 0.
    if (highScoreLabel)
        highScoreLabel->SetNumber(Score::Instance(GetScene()) ? Score::Instance(GetScene())->HighScore() : 0, {},
                                  "BEST ");
}

void GameoverPopup::OnEnable() {
    for (FMPopup* view : animatedObjects) {
        if (view) view->Open();
    }
    if (soundToggle) {
        const AudioManager* audio = AudioManager::Instance(GetScene());
        soundToggle->UpdateState(audio ? audio->SoundEnabled() : AudioManager::SoundIsOnSetting(GetScene()));
    }
    TintPopupBackground(background);
    // Nothing else fills the best-score label: show it with the run's score.
    SetScores(Score::Instance(GetScene()) ? Score::Instance(GetScene())->ScoreValue() : 0);
    StartRoutine(InteractableCoroutine());
}

void GameoverPopup::OnDisable() {
    if (canvasGroup) canvasGroup->interactable = false;
}

void GameoverPopup::OnSoundToggleClick(bool isOn) {
    AudioManager* audio = AudioManager::Instance(GetScene());
    // The manager takes the change when there is one; otherwise it goes to the stored setting that
    // OnEnable falls back to.
    if (audio) audio->SetSoundEnabled(isOn);
    else AudioManager::SetSoundIsOnSetting(GetScene(), isOn);
    if (soundToggle) soundToggle->UpdateState(isOn);
    if (audio) audio->Button();
}

engine::Routine GameoverPopup::InteractableCoroutine() {
    co_await engine::Seconds(INTERACTABLE_DELAY);
    if (canvasGroup) canvasGroup->interactable = true;
}

}  // namespace game
