/*
 * Coordinates full-screen adverts with the banner, game time, analytics and pacing. Both kinds of
 * advert go through Show, which sets the state up, hands the adapter a result closure and lets
 * that closure undo everything when the status arrives. The active flags bar a second advert and
 * also keep the banner from being shown meanwhile. The adapter is made once in Initialize, ticked
 * each Update and shut down in OnDestroy.
 */
#include "game/services/AdvertisingManager.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/PlatformServices.h"
#include "game/services/AnalyticsKeys.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/RemoteConfigManager.h"

namespace game {

double AdvertisingManager::Now() const {
    return platform ? platform->GetClock().MonotonicSeconds() : systemClock.MonotonicSeconds();
}

void AdvertisingManager::OnCreate() {
    SingletonComponent<AdvertisingManager>::OnCreate();
    // The pacing clock starts at creation, so the first interstitial also waits out
    // secondsBetweenInterstitial.
    lastInterstitialDate = Now();
    Initialize();
    remoteToken = RemoteConfigManager::OnRemoteFetchComplete.Subscribe([this] { RemoteConfigManager_OnRemoteFetchComplete(); });
}

void AdvertisingManager::OnDestroy() {
    SingletonComponent<AdvertisingManager>::OnDestroy();
    // The event is static and its handler captures this, so the subscription must not outlive the
    // manager.
    RemoteConfigManager::OnRemoteFetchComplete.Unsubscribe(remoteToken);
    if (advertisingMediation) advertisingMediation->Shutdown();
}

void AdvertisingManager::Initialize() {
    if (isInitialized) return;
    // Set before the adapter is made, so a later call returns early even when no adapter came out
    // of this one.
    isInitialized = true;
    if (makeMediation) advertisingMediation = makeMediation();
    // The scene must be set first, because the adapter may need it while initialising.
    if (advertisingMediation) advertisingMediation->scene = &GetScene();
    if (advertisingMediation) advertisingMediation->Initialize();
}

void AdvertisingManager::Update() {
    if (advertisingMediation) advertisingMediation->Tick(engine::Time::unscaledDeltaTime);
}

void AdvertisingManager::OnApplicationPause(bool paused) {
    if (advertisingMediation && advertisingMediation->IsInitialized()) advertisingMediation->PauseApplication(paused);
}

// Until a fetch completes, both limits keep their earlier values, 0 by default, and a limit of 0
// holds nothing back.
void AdvertisingManager::RemoteConfigManager_OnRemoteFetchComplete() {
    secondsBetweenInterstitial = RemoteConfigManager::GetInt(GetScene(), "SecondsBetweenInterstitial");
    floorsBetweenInterstitial = RemoteConfigManager::GetInt(GetScene(), "FloorsBetweenInterstitial");
}

double AdvertisingManager::SecondsSinceLastInterstitial() const { return Now() - lastInterstitialDate; }

bool AdvertisingManager::IsVideoAvailable() const {
    return advertisingMediation && advertisingMediation->IsVideoAvailable();
}

bool AdvertisingManager::IsInterstitialAvailable() const {
    // Both limits must be met, and the adapter is asked last. With limits of 30 seconds and 3
    // floors, 40 seconds and 2 floors still give false; the third floor lets the request through
    // to the adapter's own answer.
    return SecondsSinceLastInterstitial() >= static_cast<double>(secondsBetweenInterstitial) &&
           floorsCountWithoutInterstitial >= floorsBetweenInterstitial && advertisingMediation &&
           advertisingMediation->IsInterstitialAvailable();
}

void AdvertisingManager::ShowBanner() {
    if (IsAdsActive()) return;
    isBannerActive = true;
    if (advertisingMediation) advertisingMediation->ShowBanner();
}

void AdvertisingManager::HideBanner() {
    if (!isBannerActive) return;
    isBannerActive = false;
    if (advertisingMediation && advertisingMediation->IsInitialized()) advertisingMediation->HideBanner();
}

void AdvertisingManager::ShowVideo(ResultCallback callback) { Show(Kind::Video, std::move(callback)); }

void AdvertisingManager::ShowInterstitial(ResultCallback onFinishInterstitial) {
    Show(Kind::Interstitial, std::move(onFinishInterstitial));
}

// Requests refused in step 1 change no state, so they neither restart the pacing nor touch the
// banner. A video skips the pacing test, yet its result restarts the pacing just as an
// interstitial's does.
void AdvertisingManager::Show(Kind kind, ResultCallback callback) {
    // 1. One full-screen advert at a time; the caller still hears back.
    if (IsAdsActive()) {
        if (callback) callback(ShowAdStatus::Busy);
        return;
    }
    if (kind == Kind::Interstitial && !IsInterstitialAvailable()) {
        if (callback) callback(ShowAdStatus::NoAvailable);
        return;
    }
    // 2.
    (kind == Kind::Video ? isVideoActive : isInterstitialActive) = true;
    // Read before HideBanner, which clears isBannerActive; the result closure needs the earlier
    // value to know whether to bring the banner back.
    const bool bannerWasHidden = isBannerActive;
    if (bannerWasHidden) HideBanner();
    // 3.
    if (AnalyticsManager* analytics = AnalyticsManager::InstanceIfExist(GetScene())) {
        analytics->SendEvent(kind == Kind::Video ? AnalyticsKeys::REWARDED_VIDEO_WANT : AnalyticsKeys::INTERSTITAL_WANT,
                             std::nullopt, nullptr);
    }
    // 4. Game time stops; the scale found here comes back (a minimised window keeps its 0).
    const float timeScaleFound = engine::Time::timeScale;
    engine::Time::timeScale = 0.0f;
    // 6. Whatever the status.
    auto onResult = [this, kind, timeScaleFound, bannerWasHidden, callback = std::move(callback)](ShowAdStatus status) {
        engine::Time::timeScale = timeScaleFound;
        (kind == Kind::Video ? isVideoActive : isInterstitialActive) = false;
        // Any status restarts the pacing, failures included. The active flag is already cleared by
        // now, which ShowBanner below depends on, since it returns at once while an advert is
        // active.
        lastInterstitialDate = Now();
        floorsCountWithoutInterstitial = 0;
        if (bannerWasHidden) ShowBanner();
        engine::LogInfo("{} finished: {}", kind == Kind::Video ? "Rewarded video" : "Interstitial", ToString(status));
        // Called last, when time scale, flags and banner are restored, so the callback may itself
        // request another advert without getting Busy.
        if (callback) callback(status);
    };
    // 5.
    if (!advertisingMediation) {
        // Goes through the closure rather than straight to the callback, because time is already
        // stopped and the banner hidden.
        onResult(ShowAdStatus::InitializeFailed);
        return;
    }
    if (kind == Kind::Video) advertisingMediation->ShowVideo(std::move(onResult));
    else advertisingMediation->ShowInterstitial(std::move(onResult));
}

}  // namespace game
