/*
 * Translates SDK events into advert statuses and holds the tables that read the mediation
 * settings. InitializeInternal subscribes the handlers for the enabled modules and then starts the
 * SDK; from there the handlers either send a status to the base class or set a countdown. Tick
 * runs the two countdowns, one for retrying an interstitial load and one for a late reward, so
 * neither moves unless Tick is called. A negative countdown means it is off. ShutdownInternal
 * removes the subscriptions and stops both.
 */
#include "game/services/NetworkMediation.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/services/AnalyticsKeys.h"
#include "game/services/AnalyticsManager.h"

namespace game {

namespace {
// Sends nothing when there is no scene or no analytics manager in it; the manager is looked up on
// each call, so no pointer to it is kept.
void SendAnalytics(const engine::Scene* scene, std::string_view name) {
    AnalyticsManager* analytics = scene ? AnalyticsManager::InstanceIfExist(*scene) : nullptr;
    if (analytics) analytics->SendEvent(name, std::nullopt, nullptr);
}
}  // namespace

namespace {

// An enumeration stored as its integer, within the values it has.
template <class E, auto Member>
bool ReadEnum(settings::Reader& r, const settings::Json& j, BannerSettings& out, const std::string& key, int lo,
              int hi) {
    int value = 0;
    // The range is checked before the cast, so a size of 6 against 1 to 5 never becomes an
    // enumerator and the field keeps its earlier value.
    if (!r.Int(j, key, value, settings::Between(lo, hi))) return false;
    out.*Member = static_cast<E>(value);
    return true;
}

}  // namespace

const settings::Table<BannerSettings>& SettingsFields(settings::Tag<BannerSettings>) {
    using S = BannerSettings;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const settings::Table<S> table{{
        // 1 banner, 2 large, 3 rectangle, 4 tablet, 5 smart.
        settings::Custom<S>("size",
                            [](settings::Reader& r, const settings::Json& j, S& out, const std::string& key) {
                                return ReadEnum<BannerSize, &S::size>(r, j, out, key, 1, 5);
                            }),
        // 1 top, 2 bottom.
        settings::Custom<S>("position",
                            [](settings::Reader& r, const settings::Json& j, S& out, const std::string& key) {
                                return ReadEnum<BannerPosition, &S::position>(r, j, out, key, 1, 2);
                            }),
    }};
    return table;
}

const settings::Table<MediationSettings>& SettingsFields(settings::Tag<MediationSettings>) {
    using S = MediationSettings;
    static const settings::Table<S> table{{
        settings::Bounded("androidAppKey", &S::androidAppKey),
        settings::Bounded("iosAppKey", &S::iosAppKey),
        settings::Bounded("checkValidate", &S::checkValidate),
        settings::Bounded("setAdaptersDebug", &S::setAdaptersDebug),
        // Flags: 1 rewarded video, 2 interstitial, 4 banner, 8 offer wall.
        settings::Bounded("modules", &S::modules, settings::Between(0, 15)),
        settings::Section<&S::bannerSettings>("bannerSettings"),
    }};
    return table;
}

// The SDK is held by pointer and not owned. It must outlive this adapter, whose destructor still
// unsubscribes from it.
NetworkMediation::NetworkMediation(MediationSdk& s, MediationSettings m, NetworkMediationTimings t,
                                   const engine::PlatformServices* platform)
    : AdvertisingMediation(platform), sdk(&s), settings(std::move(m)), timings(t), retryDelay(t.retrySeconds) {}

// Called here and not left to the base destructor: by then this class's overrides can no longer be
// reached.
NetworkMediation::~NetworkMediation() { Shutdown(); }

// Subscribes and stores the matching undo step. The step keeps a reference to the event itself, so
// the event must still exist when ShutdownInternal runs.
template <typename... Args, typename F>
void NetworkMediation::On(engine::Event<Args...>& event, F handler) {
    const engine::EventToken token = event.Subscribe(handler);
    unsubscribers.push_back([&event, token] { event.Unsubscribe(token); });
}

void NetworkMediation::LogError(const char* handler, const SdkError& error) {
    engine::LogError("{}{}: code: {}, description: {}", ERROR_PREFIX, handler, error.code, error.description);
}

void NetworkMediation::InitializeInternal() {
    sdk->ReportAppStart();
    sdk->SetClientSideCallbacks(true);
    // Filled in the order Init expects: rewarded video, interstitial, banner, offer wall.
    std::vector<std::string> adUnits;
    // Modules that are off get neither a subscription nor an ad unit. The default of 3 is 1 + 2,
    // so rewarded videos and interstitials are on and banners are off.
    if (settings.Has(MediationModule::RewardedVideo)) {
        adUnits.emplace_back("rewardedvideo");
        On(sdk->RewardedVideoAdStartedEvent, [this] { RewardedVideoAdStartedEvent(); });
        On(sdk->RewardedVideoAdEndedEvent, [this] { RewardedVideoAdEndedEvent(); });
        On(sdk->RewardedVideoAdRewardedEvent, [this] { RewardedVideoAdRewardedEvent(); });
        On(sdk->RewardedVideoAdClosedEvent, [this] { RewardedVideoAdClosedEvent(); });
        On(sdk->RewardedVideoAdShowFailedEvent, [this](const SdkError& e) { RewardedVideoAdShowFailedEvent(e); });
        On(sdk->RewardedVideoAdOpenedEvent, [] { engine::LogDebug("NetworkMediation.RewardedVideoAdOpenedEvent"); });
        On(sdk->RewardedVideoAvailabilityChangedEvent,
           [](bool available) { engine::LogDebug("NetworkMediation.RewardedVideoAvailabilityChangedEvent {}", available); });
        engine::LogInfo("---REWARDED_VIDEO");
    }
    if (settings.Has(MediationModule::Interstitial)) {
        adUnits.emplace_back("interstitial");
        On(sdk->InterstitialAdShowSucceededEvent, [this] { InterstitialAdShowSucceededEvent(); });
        On(sdk->InterstitialAdClosedEvent, [this] { InterstitialAdClosedEvent(); });
        On(sdk->InterstitialAdShowFailedEvent, [this](const SdkError& e) { InterstitialAdShowFailedEvent(e); });
        On(sdk->InterstitialAdLoadFailedEvent, [this](const SdkError& e) { InterstitialAdLoadFailedEvent(e); });
        On(sdk->InterstitialAdReadyEvent, [this] { InterstitialAdReadyEvent(); });
        On(sdk->InterstitialAdOpenedEvent, [] { engine::LogDebug("NetworkMediation.InterstitialAdOpenedEvent"); });
        On(sdk->InterstitialAdClickedEvent, [] { engine::LogDebug("NetworkMediation.InterstitialAdClickedEvent"); });
        engine::LogInfo("---INTERSTITIAL");
    }
    if (settings.Has(MediationModule::Banner)) {
        adUnits.emplace_back("banner");
        On(sdk->BannerAdLoadedEvent, [this] { BannerAdLoadedEvent(); });
        On(sdk->BannerAdLoadFailedEvent, [this](const SdkError& e) { BannerAdLoadFailedEvent(e); });
        On(sdk->BannerAdClickedEvent, [] { engine::LogDebug("NetworkMediation.BannerAdClickedEvent"); });
        On(sdk->BannerAdScreenPresentedEvent, [] { engine::LogDebug("NetworkMediation.BannerAdScreenPresentedEvent"); });
        On(sdk->BannerAdScreenDismissedEvent, [] { engine::LogDebug("NetworkMediation.BannerAdScreenDismissedEvent"); });
        On(sdk->BannerAdLeftApplicationEvent, [] { engine::LogDebug("NetworkMediation.BannerAdLeftApplicationEvent"); });
        engine::LogInfo("---BANNER");
    }
    if (settings.Has(MediationModule::Offerwall)) adUnits.emplace_back("offerwall");
    // Comes after the subscriptions, so an event raised during Init already finds its handler.
    sdk->Init(settings.androidAppKey, adUnits);
    sdk->ShouldTrackNetworkState(true);
    sdk->SetAdaptersDebug(settings.setAdaptersDebug);
    if (settings.checkValidate) sdk->ValidateIntegration();
}

void NetworkMediation::LoadAdsInternal() {
    if (settings.Has(MediationModule::Banner)) sdk->LoadBanner(settings.bannerSettings.size, settings.bannerSettings.position);
    if (settings.Has(MediationModule::Interstitial)) sdk->LoadInterstitial();
}

void NetworkMediation::ShowVideoInternal() {
    // Everything left from the previous video is cleared before the SDK is called. An old
    // rewardSeen would turn this video's close into a success, and clearing after the call would
    // wipe out events raised inside it.
    graceLeft = -1.0;
    rewardSeen = closedSeen = false;
    sdk->ShowRewardedVideo();
}

void NetworkMediation::ShowInterstitialInternal() { sdk->ShowInterstitial(); }

void NetworkMediation::ShutdownInternal() {
    // Handlers go first, so destroying the banner cannot call back into this object.
    for (auto& unsubscribe : unsubscribers) unsubscribe();
    unsubscribers.clear();
    if (settings.Has(MediationModule::Banner) && isBannerAvailable) sdk->DestroyBanner();
    isBannerAvailable = false;
    // Both countdowns stop without a retry or a status.
    retryIn = graceLeft = -1.0;
}

void NetworkMediation::Tick(double realSeconds) {
    if (retryIn >= 0.0) {
        retryIn -= realSeconds;
        if (retryIn < 0.0) {
            // Cleared before the load: a load that fails inside the call schedules the next retry
            // in retryIn, and clearing it afterwards would lose that retry.
            retryIn = -1.0;
            if (isInitialized) sdk->LoadInterstitial();
        }
    }
    if (graceLeft >= 0.0) {
        graceLeft -= realSeconds;
        if (graceLeft < 0.0) {
            // The wait ended with no reward, so the video counts as cancelled. The countdown is
            // switched off first, so that it cannot fire again on the next tick.
            graceLeft = -1.0;
            SendVideoStatusCallback(ShowAdStatus::Cancelled);
        }
    }
}

void NetworkMediation::RewardedVideoAdStartedEvent() {
    engine::LogDebug("NetworkMediation.RewardedVideoAdStartedEvent");
    SendAnalytics(scene, AnalyticsKeys::REWARDED_VIDEO_START_SHOW);
}

// Reached from both "ended" and "rewarded", in whichever order they come. Before the close it only
// notes the reward, and the close handler reports it. After the close it ends the wait: with a
// grace of 1.0, a reward 0.4 seconds after the close gives Success.
void NetworkMediation::RewardEarned() {
    rewardSeen = true;
    if (!closedSeen) return;  // still on screen: the player closes it
    graceLeft = -1.0;
    SendVideoStatusCallback(ShowAdStatus::Success);
}

void NetworkMediation::RewardedVideoAdEndedEvent() {
    engine::LogDebug("NetworkMediation.RewardedVideoAdEndedEvent");
    SendAnalytics(scene, AnalyticsKeys::REWARDED_VIDEO_FINISH_SHOW);
    RewardEarned();
}

// Sends no analytics event, unlike the "ended" handler, so a video that reports both is counted as
// finished once.
void NetworkMediation::RewardedVideoAdRewardedEvent() {
    engine::LogDebug("NetworkMediation.RewardedVideoAdRewardedEvent");
    RewardEarned();
}

void NetworkMediation::RewardedVideoAdClosedEvent() {
    engine::LogDebug("NetworkMediation.RewardedVideoAdClosedEvent");
    // A close with no video pending must not start a wait, which would later send a Cancelled that
    // belongs to no video.
    if (!HasPendingVideo()) return;
    closedSeen = true;
    // The usual order: the reward came while the video was on screen, so the close settles it at
    // once.
    if (rewardSeen) {
        SendVideoStatusCallback(ShowAdStatus::Success);
        return;
    }
    // Networks may report the reward just after the close: wait for it a little.
    if (timings.rewardGraceSeconds <= 0.0) SendVideoStatusCallback(ShowAdStatus::Cancelled);
    else graceLeft = timings.rewardGraceSeconds;
}

void NetworkMediation::RewardedVideoAdShowFailedEvent(const SdkError& error) {
    engine::LogDebug("NetworkMediation.RewardedVideoAdShowFailedEvent");
    LogError("RewardedVideoAdShowFailedEvent", error);
    // A video that failed to show has no reward to wait for.
    graceLeft = -1.0;
    SendVideoStatusCallback(ShowAdStatus::Cancelled);
}

void NetworkMediation::InterstitialAdShowSucceededEvent() {
    engine::LogDebug("NetworkMediation.InterstitialAdShowSucceededEvent");
    SendAnalytics(scene, AnalyticsKeys::INTERSTITAL_SHOW);
}

void NetworkMediation::InterstitialAdClosedEvent() {
    engine::LogDebug("NetworkMediation.InterstitialAdClosedEvent");
    // An interstitial has nothing to earn, so closing it is a success. The next one is requested
    // only after the status has been sent.
    SendInterstitialStatusCallback(ShowAdStatus::Success);
    sdk->LoadInterstitial();
}

void NetworkMediation::InterstitialAdShowFailedEvent(const SdkError& error) {
    engine::LogDebug("NetworkMediation.InterstitialAdShowFailedEvent");
    LogError("InterstitialAdShowFailedEvent", error);
    // Requested before the status, so the next load is already under way when the game hears of
    // the failure. If that load fails too, InterstitialAdLoadFailedEvent schedules a retry.
    sdk->LoadInterstitial();
    SendInterstitialStatusCallback(ShowAdStatus::Cancelled);
}

void NetworkMediation::InterstitialAdLoadFailedEvent(const SdkError& error) {
    engine::LogDebug("NetworkMediation.InterstitialAdLoadFailedEvent");
    LogError("InterstitialAdLoadFailedEvent", error);
    // Later, and later each time: never from inside the failing call.
    if (retryIn < 0.0) {
        // Reached only when no retry is waiting, so a second failure in the meantime neither
        // restarts the countdown nor doubles the delay.
        retryIn = retryDelay;
        // With the default timings the waits are 2, 4, 8, 16, 32 and then 60 seconds, as 64 is cut
        // to the maximum.
        retryDelay = std::min(retryDelay * 2.0, timings.retryMaxSeconds);
    }
}

void NetworkMediation::InterstitialAdReadyEvent() {
    engine::LogDebug("NetworkMediation.InterstitialAdReadyEvent");
    // Only the length of the next wait is reset; a countdown that is already running is left
    // alone.
    retryDelay = timings.retrySeconds;
}

void NetworkMediation::BannerAdLoadedEvent() {
    engine::LogDebug("NetworkMediation.BannerAdLoadedEvent");
    // Also tells ShutdownInternal that there is a banner to destroy.
    isBannerAvailable = true;
}

void NetworkMediation::BannerAdLoadFailedEvent(const SdkError& error) {
    engine::LogDebug("NetworkMediation.BannerAdLoadFailedEvent");
    LogError("BannerAdLoadFailedEvent", error);
    // Unlike a failed interstitial, a failed banner load schedules no retry here.
    isBannerAvailable = false;
}

}  // namespace game
