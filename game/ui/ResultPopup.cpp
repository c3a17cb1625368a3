/*
 * Presents the end of a run and records the death. OnEnable fills the labels, decides between a
 * timed revive offer and an immediate restart button, then updates and saves the stored counters.
 * Two routines finish the job later, one bringing in the restart button and one making the buttons
 * react. OnDisable undoes the subscription and hides the offer, leaving the popup ready for its
 * next opening.
 */
#include "game/ui/ResultPopup.h"

#include <string>

#include "engine/scene/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/services/AdvertisingManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/RemoteConfigManager.h"
#include "game/storage/CustomPrefs.h"
#include "game/storage/GeneralSettings.h"
#include "game/ui/ImageFillTimer.h"
#include "game/ui/PausePopup.h"
#include "game/visuals/Score.h"

namespace game {

void ResultPopup::OnEnable() {
    // 1. The offer ends when the timer runs out.
    if (timer && !subscribed) {
        // The handler captures this, so OnDisable has to remove it by its token. Subscribing comes
        // before step 5, where switching the timer's node on starts the countdown.
        timeoutToken = timer->Timeout.Subscribe([this] { OnRewardTimeout(); });
        subscribed = true;
    }
    // 2-3. Backdrop and labels.
    TintPopupBackground(background);
    // stageProgress must be set before the body is switched on, and so must revivesLeft below:
    // calling an empty std::function throws.
    const int progress = stageProgress();
    if (scoreLabel) scoreLabel->SetNumber(Score::Instance(GetScene()) ? Score::Instance(GetScene())->ScoreValue() : 0);
    if (stageProgressLabel) stageProgressLabel->SetNumber(progress, "%");

    // 4. The revive offer.
    const AdvertisingManager* ads = AdvertisingManager::InstanceIfExist(GetScene());
    // All conditions must hold. With a configured minimum of 30, a progress of 29 gets no offer,
    // 30 to 99 can get one, and 100 gets none.
    offerMade = revivesLeft() && ads && ads->IsVideoAvailable() &&
                progress >= RemoteConfigManager::GetInt(GetScene(), "MinFloorsToRevivePercent") && progress < 100;
    if (offerMade) {
        // 5.
        if (timer) timer->GetNode().SetActive(true);
        if (restartButton) restartButton->SetActive(false);
        // The restart button comes back on its own delay, independent of the timer; a delay of 0
        // or less shows it without waiting.
        StartRoutine(ShowRestartCoroutine(RemoteConfigManager::GetFloat(GetScene(), "RestartButtonDelay")));
        if (AnalyticsManager* analytics = AnalyticsManager::InstanceIfExist(GetScene())) {
            analytics->SendEvent("revive_show", std::nullopt, nullptr);
        }
    } else {
        // 6.
        if (timer) timer->GetNode().SetActive(false);
        if (restartButton) restartButton->SetActive(true);
    }
    // 7. Buttons react only after a moment, so a tap meant for the play field does not hit them.
    if (canvasGroup) canvasGroup->interactable = false;
    StartRoutine(InteractableCoroutine(INTERACTABLE_DELAY));

    // 8. The first death of the install reports how many slings it took.
    if (GeneralSettings::IsFirstDeath(GetScene())) {
        // Cleared even when there is no analytics manager, so the event is tried on one death
        // only.
        GeneralSettings::SetIsFirstDeath(GetScene(), false);
        if (AnalyticsManager* analytics = AnalyticsManager::InstanceIfExist(GetScene())) {
            const AnalyticsParameters params = {
                {"slings_count", std::to_string(GeneralSettings::FloorCountPerDeath(GetScene()))}};
            analytics->SendEvent("slings_count_per_death", std::nullopt, &params);
        }
    }
    // 9. The counters, saved with the result.
    GeneralSettings::SetFloorCountPerDeath(GetScene(), 0);
    GeneralSettings::SetDeathCount(GetScene(), GeneralSettings::DeathCount(GetScene()) + 1);
    GeneralSettings::SetDeathCountPerStage(GetScene(), GeneralSettings::DeathCountPerStage(GetScene()) + 1);
    CustomPrefs::Save(GetScene());
}

void ResultPopup::OnDisable() {
    // The flag pairs each Unsubscribe with one Subscribe, so reopening the popup does not leave
    // two handlers on the timer.
    if (timer && subscribed) timer->Timeout.Unsubscribe(timeoutToken);
    subscribed = false;
    if (canvasGroup) canvasGroup->interactable = false;
    if (timer) timer->GetNode().SetActive(false);
}

void ResultPopup::OnRewardTimeout() {
    // Only the offer goes away; the popup stays open and offerMade keeps its value.
    if (timer) timer->GetNode().SetActive(false);
}

engine::Routine ResultPopup::ShowRestartCoroutine(float delay) {
    if (delay > 0.0f) co_await engine::Seconds(delay);
    if (restartButton) restartButton->SetActive(true);
}

engine::Routine ResultPopup::InteractableCoroutine(float delay) {
    co_await engine::Seconds(delay);
    if (canvasGroup) canvasGroup->interactable = true;
}

}  // namespace game
