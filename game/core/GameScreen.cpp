/*
 * Drives a run from the tower's events and the popup buttons. StartNew rebuilds the tower, a death
 * raised by the tower leads through a delayed routine to the game-over popup, and a rewarded video
 * can return the player to the same run. OnCreate sets wired once the three scene references are
 * present, and the code that uses them depends on that flag. The revive count is static, so
 * RevivesLeft needs no GameScreen; StartNew zeroes it and each granted revive raises it.
 */
#include "game/core/GameScreen.h"

#include "engine/core/Time.h"
#include "game/core/AppManager.h"
#include "game/core/Tower.h"
#include "game/services/AdvertisingManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/storage/GeneralSettings.h"
#include "game/ui/AudioManager.h"
#include "game/ui/FMPopup.h"
#include "game/ui/GamePopupManager.h"
#include "game/visuals/Score.h"

namespace game {

namespace {
void ButtonSound(const engine::Scene& scene) {
    if (AudioManager* audio = AudioManager::Instance(scene)) audio->Button();
}
}  // namespace

void GameScreen::OnCreate() {
    engine::Time::targetFrameRate = 60;
    if (!RequireWired("GameScreen", {{"topControls", topControls}, {"popupManager", popupManager}, {"tower", tower}})) {
        return;
    }
    // Set only on the path that goes on to subscribe, so OnDestroy can use it to tell whether
    // there are subscriptions to undo.
    wired = true;
    diedToken = tower->PlayerDied.Subscribe([this](int score) { OnPlayerDeath(score); });
    firstMoveToken = tower->FirstMove.Subscribe([this] { FirstMoveDone.Raise(); });
}

void GameScreen::OnDestroy() {
    if (!wired) return;
    // Both handlers capture this, so they must be taken off the tower's events before this
    // component is gone.
    tower->PlayerDied.Unsubscribe(diedToken);
    tower->FirstMove.Unsubscribe(firstMoveToken);
}

// The counters and the score are reset even when the tower is not wired. sessionCount is raised
// before it is tested: the first call takes it from 0 to 1 and may ask for the tutorial, the
// second makes it 2 and never does.
void GameScreen::StartNew(bool createFirstFloorEmpty) {
    rewardedUseCount = 0;
    ++sessionCount;
    if (Score* score = Score::Instance(GetScene())) score->NewGame();
    if (!wired) return;
    tower->DeleteTower();
    tower->CreateTower(tutorialOnFirstRun && sessionCount == 1, createFirstFloorEmpty);
}

void GameScreen::OpenTopControls() {
    if (!wired) return;
    if (topControls->IsAutoclosingPopup) topControls->currentShowTime = topControls->showTime;
    topControls->StartOpenAnimation();
}

void GameScreen::HideTopControls() {
    if (!wired) return;
    if (topControls->IsAutoclosingPopup) topControls->currentShowTime = 0.0f;
    topControls->StartClosingAnimation();
}

void GameScreen::OnPlayerDeath(int score) {
    HideTopControls();
    // The score is captured by value because the routine runs on after this handler has returned.
    StartRoutine(DelayedAction(GAMEOVER_DELAY, [this, score] {
        popupManager->OpenGameover(score);
        if (AnalyticsManager* analytics = AnalyticsManager::InstanceIfExist(GetScene())) {
            analytics->SendDesignEvent("player_death", static_cast<float>(score));
        }
    }));
}

void GameScreen::PauseInBackground() {
    if (!wired || tower->TransitStageRunning() || popupManager->ActivePopup()) return;
    popupManager->OpenPause();
}

void GameScreen::OnPauseClick() {
    if (!wired || tower->TransitStageRunning()) return;
    popupManager->OpenPause();
    ButtonSound(GetScene());
}

void GameScreen::OnGameoverPopupResurectClick() {
    if (GeneralSettings::IsFirstVideo(GetScene())) {
        // Cleared whether or not analytics exists and before the advert is requested, so a
        // cancelled video still uses up the first-video events.
        GeneralSettings::SetIsFirstVideo(GetScene(), false);
        if (AnalyticsManager* analytics = AnalyticsManager::InstanceIfExist(GetScene())) {
            const AnalyticsParameters stage = {{"stage_", GeneralSettings::CurrentStage(GetScene())}};
            analytics->SendEvent("first_video_stage", std::nullopt, &stage);
            const AnalyticsParameters deaths = {{"death_count_", GeneralSettings::DeathCount(GetScene())}};
            analytics->SendEvent("first_video_death", std::nullopt, &deaths);
        }
    }
    if (AnalyticsManager* analytics = AnalyticsManager::InstanceIfExist(GetScene())) {
        analytics->SendEvent("revive_button_click", std::nullopt, nullptr);
    }
    AdvertisingManager* ads = AdvertisingManager::InstanceIfExist(GetScene());
    if (!ads) return;
    ads->ShowVideo([this](ShowAdStatus status) {
        // Only a video the player closed early (or one that failed on screen)
        // refuses the revive: a player whose video could not come (no
        // internet, nothing loaded, no network set up) is not punished for it.
        // Busy is no answer: the advert already up reports for itself.
        if (status == ShowAdStatus::Cancelled || status == ShowAdStatus::Busy) return;
        // With a limit of 1, going from 0 to 1 makes RevivesLeft false until StartNew.
        ++rewardedUseCount;
        if (!wired) return;
        popupManager->CloseActivePopup(true);
        // OnPlayerDeath hid the top controls, so a revived run has to bring them back.
        OpenTopControls();
        tower->RessurectPlayer();
        ButtonSound(GetScene());
        PlayerRevived.Raise();
    });
}

void GameScreen::OnPausePopupRestartClick() {
    // The score is kept: the run goes on from a fresh tower.
    if (!wired) return;
    popupManager->CloseActivePopup(true);
    tower->DeleteTower();
    // StartNew is bypassed on purpose of the counters: sessionCount and rewardedUseCount stay as
    // they are, so a revive already spent is not given back by a restart.
    tower->CreateTower(false, true);
    ButtonSound(GetScene());
}

void GameScreen::OnPausePopupResumeClick() {
    if (!wired) return;
    popupManager->CloseActivePopup(true);
    ButtonSound(GetScene());
}

void GameScreen::OnPausePopupMenuClick() {
    // Ends the run the way the menu button does (reopening the pause popup
    // from its own button would only stack pauses).
    if (wired) {
        popupManager->CloseActivePopup(false);
        popupManager->ClearQueue();
    }
    if (AppManager* app = AppManager::InstanceIfExist(GetScene())) app->OnMenuClick();
    else ButtonSound(GetScene());
}

// The action is taken by value so that the coroutine frame owns it during the wait; a reference to
// the caller's temporary would dangle by then. An empty action is skipped.
engine::Routine GameScreen::DelayedAction(float delay, std::function<void()> action) {
    co_await engine::Seconds(delay);
    if (action) action();
}

}  // namespace game
