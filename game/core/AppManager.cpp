/*
 * Turns application events into game flow: scene start, key presses, focus changes and button
 * clicks end up as calls on the game and menu screens. Both screens are checked once in OnCreate,
 * and the handlers that need them do nothing when that check failed. A run starts behind the menu,
 * and the first drag closes the menu over it. Ending a run goes through OnMenuClick and
 * StartNeLevel back to a fresh run behind the open menu, and Back on the result popup takes that
 * same route.
 */
#include "game/core/AppManager.h"

#include "engine/input/Keyboard.h"

#include "engine/core/Time.h"
#include "engine/scene/Node.h"
#include "engine/ui/Selectable.h"
#include "game/core/GameScreen.h"
#include "game/core/MenuScreen.h"
#include "game/services/AdvertisingManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/RemoteConfigManager.h"
#include "game/storage/GeneralSettings.h"
#include "game/ui/AudioManager.h"
#include "game/ui/GamePopupManager.h"

namespace game {

namespace {
void ButtonSound(const engine::Scene& scene) {
    if (AudioManager* audio = AudioManager::Instance(scene)) audio->Button();
}
AnalyticsManager* Analytics(const engine::Scene& scene) { return AnalyticsManager::InstanceIfExist(scene); }
}  // namespace

void AppManager::OnCreate() {
    SingletonComponent<AppManager>::OnCreate();
    // The result is kept, not acted on here: later handlers test it before they touch menu or
    // game.
    wired = RequireWired("AppManager", {{"menu", menu}, {"game", game}});
    // Multi-touch needs no switch: the engine delivers one pointer at a time.
    for (const auto& make : managerTemplates) {
        // Calling an empty std::function throws, so unset entries are skipped.
        if (!make) continue;
        loadedManagers.push_back(&make(GetNode()));
    }
    fetchToken = RemoteConfigManager::OnRemoteFetchComplete.Subscribe([] {});
    // The handler holds this while the event is static and outlives the object, so OnDestroy has
    // to give the token back.
    keyToken = engine::KeyboardInput::OnKey.Subscribe([this](const engine::KeyEvent& e) { OnKey(e); });
}

void AppManager::OnDestroy() {
    RemoteConfigManager::OnRemoteFetchComplete.Unsubscribe(fetchToken);
    engine::KeyboardInput::OnKey.Unsubscribe(keyToken);
    SingletonComponent<AppManager>::OnDestroy();
}

void AppManager::Start() {
    // 1.
    if (GeneralSettings::IsFirstLaunch(GetScene())) {
        // The flag is cleared whether or not an analytics manager exists, so the event is tried
        // once per install state and not repeated later.
        GeneralSettings::SetIsFirstLaunch(GetScene(), false);
        if (AnalyticsManager* a = Analytics(GetScene())) a->SendEvent("first_launch", std::nullopt, nullptr);
    }
    // 2.
    if (AdvertisingManager* ads = AdvertisingManager::InstanceIfExist(GetScene())) ads->ShowBanner();
    // 3.
    StartRoutine(DelayedAction(
        [this] {
            if (!wired) return;
            game->StartNew(true);
            menu->ShowTip();
        },
        FIRST_RUN_DELAY));
    // 4. The player starts straight from the menu by dragging on the first floor.
    if (wired) {
        // The subscription stays for later runs. The open-menu test lets only a move made from the
        // menu close it; after OnGameClick has closed it, a first move changes nothing here.
        firstMoveToken = game->FirstMoveDone.Subscribe([this] {
            if (!menu->IsOpened()) return;
            menu->Close();
            game->OpenTopControls();
        });
    }
}

void AppManager::Update() {
    // With the default of 15, frames 15, 30 and 45 poll and frame 31 returns (31 % 15 is 1). The
    // test for 0 or less comes first: it turns polling off and keeps the remainder from dividing
    // by zero.
    if (updateIntervalInternetReachability <= 0 || engine::Time::frameCount % updateIntervalInternetReachability != 0) {
        return;
    }
    const NetworkReachability now = internetReachability ? internetReachability() : NetworkReachability::NotReachable;
    if (now == currentNetworkReachability) return;
    // Stored before the event is raised, so a listener that reads the field sees the new value.
    // The field starts as NotReachable, so starting offline raises nothing.
    currentNetworkReachability = now;
    OnNetworkReachabilityChange.Raise(now);
}

void AppManager::ReportFirstGameSession() {
    if (!GeneralSettings::IsFirstGameSession(GetScene())) return;
    // Cleared before sending: focus gain and quit both call this, and only the first of them
    // reports.
    GeneralSettings::SetIsFirstGameSession(GetScene(), false);
    if (AnalyticsManager* a = Analytics(GetScene())) {
        const AnalyticsParameters stage = {{"stage_", GeneralSettings::CurrentStage(GetScene())}};
        a->SendEvent("first_session_stage_count", std::nullopt, &stage);
        const AnalyticsParameters deaths = {{"death_count_", GeneralSettings::DeathCount(GetScene())}};
        a->SendEvent("first_session_death_count", std::nullopt, &deaths);
    }
}

void AppManager::OnApplicationFocus(bool hasFocus) {
    if (hasFocus) ReportFirstGameSession();
    else PauseInBackground();
}

void AppManager::OnApplicationPause(bool paused) {
    if (paused) PauseInBackground();
}

void AppManager::PauseInBackground() {
    // On the menu there is no run to stop: the first drag starts one.
    if (wired && !menu->IsOpened()) game->PauseInBackground();
}

void AppManager::OnApplicationQuit() { ReportFirstGameSession(); }

void AppManager::OnMenuClick() {
    ButtonSound(GetScene());
    ++deathCount;
    // A count of 0 or less (the shipped default, or a value not fetched yet)
    // means no interstitial after deaths, rather than a division by zero.
    const int every = RemoteConfigManager::GetInt(GetScene(), "InterstitialAfterDeathCount");
    AdvertisingManager* ads = AdvertisingManager::InstanceIfExist(GetScene());
    // The count was raised just above, so with every = 3 the third and sixth clicks qualify. If no
    // ad is ready on the third, the run restarts at once and the next try is the sixth.
    if (every > 0 && deathCount % every == 0 && ads && ads->IsInterstitialAvailable()) {
        // The new run waits for the callback and starts whatever status it brings; the return
        // keeps it from being started twice.
        ads->ShowInterstitial([this](ShowAdStatus) { StartNeLevel(); });
        return;
    }
    StartNeLevel();
}

void AppManager::StartNeLevel() {
    if (!wired) return;
    game->StartNew(true);
    game->HideTopControls();
    menu->Open();
}

void AppManager::OnGameClick() {
    ButtonSound(GetScene());
    if (!wired) return;
    menu->Close();
    game->OpenTopControls();
}

// The action is taken by value so that it lives in the coroutine's frame across the wait; a
// reference to the caller's temporary would dangle.
engine::Routine AppManager::DelayedAction(std::function<void()> action, float delay) {
    co_await engine::Seconds(delay);
    if (action) action();
}

// One press does one thing: popup, then closeOnBack, then quit or pause, returning at the first
// that applies.
void AppManager::OnBack() {
    if (!wired) return;
    GamePopupManager* popups = game->popupManager;
    if (popups->ActivePopup()) {
        FMPopup* top = popups->ActivePopup();
        if (top == popups->pause) game->OnPausePopupResumeClick();
        else if (top == popups->gameover) {
            // Leaving the result is what its restart button does.
            popups->CloseActivePopup(true);
            OnMenuClick();
        } else {
            popups->CloseActivePopup(true);
        }
        return;
    }
    // List order decides: a closer that answers false passes the press on, and the first true ends
    // it.
    for (const std::function<bool()>& close : closeOnBack) {
        if (close && close()) return;
    }
    if (menu->IsOpened()) {
        if (quit) quit();
        return;
    }
    game->OnPauseClick();
}

void AppManager::OnKey(const engine::KeyEvent& e) {
    if (e.phase != engine::KeyPhase::Down || e.repeat || !e.Only(engine::KeyModNone)) return;
    if (e.key == engine::Key::Escape) OnBack();
    else if (e.key == engine::Key::Space || e.key == engine::Key::Enter) OnConfirm();
}

void AppManager::OnConfirm() {
    for (engine::Selectable* button : confirmButtons) {
        // A button whose Press answers false does not use up the key; the next in the list is
        // tried.
        if (button && button->GetNode().ActiveInHierarchy() && button->Press()) return;
    }
}

}  // namespace game
