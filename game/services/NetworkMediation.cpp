/*
 * Parses the mediation settings and runs the adapter between the SDK's events and the base class's
 * status callbacks. Initialization subscribes to the events of the enabled modules before starting
 * the SDK; from then on the event handlers set flags and timers or report a status. Tick runs the
 * two timers, the interstitial retry and the wait for a late reward, both idle while negative.
 * Shutdown undoes the subscriptions and stops both timers.
 */
#include "game/services/NetworkMediation.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/services/AnalyticsKeys.h"
#include "game/services/AnalyticsManager.h"

namespace game {

namespace {
// Stores the message and returns false, so a parser can report and leave in one statement.
bool Fail(std::string& error, std::string text) {
    error = std::move(text);
    return false;
}
void SendAnalytics(std::string_view name) {
    // Without an analytics manager the event is dropped; adverts work the same.
    if (AnalyticsManager* analytics = AnalyticsManager::InstanceIfExist()) analytics->SendEvent(name, std::nullopt, nullptr);
}
}  // namespace

// Keys missing from the JSON leave the fields of out as they were. Fields are written as they are
// read, so after a false return out may already hold some of the new values.
bool MediationSettings::FromJson(const nlohmann::json& j, MediationSettings& out, std::string& error) {
    if (!j.is_object()) {
        error = "expected an object";
        return false;
    }
    for (const auto& [key, value] : j.items()) {
        if (key == "androidAppKey" || key == "iosAppKey") {
            if (!value.is_string()) return Fail(error, key + ": expected a text");
            (key == "androidAppKey" ? out.androidAppKey : out.iosAppKey) = value.get<std::string>();
        } else if (key == "checkValidate" || key == "setAdaptersDebug") {
            if (!value.is_boolean()) return Fail(error, key + ": expected true or false");
            (key == "checkValidate" ? out.checkValidate : out.setAdaptersDebug) = value.get<bool>();
        } else if (key == "modules") {
            // The flags add up: 5 is 1 + 4, rewarded video and banner, and 15 is all four modules.
            // Zero is accepted and enables none.
            if (!value.is_number_integer() || value.get<int>() < 0 || value.get<int>() > 15) {
                return Fail(error, "modules: expected flags from 0 to 15 (1 rewarded video, 2 interstitial, 4 banner, 8 offer wall)");
            }
            out.modules = value.get<int>();
        } else if (key == "bannerSettings") {
            if (!value.is_object()) return Fail(error, "bannerSettings: expected {size, position}");
            // A missing size or position becomes 1 or 2, whatever out held before. The range
            // checks come before the casts, so the enums receive only declared values.
            const int size = value.value("size", 1);
            const int position = value.value("position", 2);
            if (size < 1 || size > 5) return Fail(error, "bannerSettings.size: expected 1 to 5");
            if (position < 1 || position > 2) return Fail(error, "bannerSettings.position: expected 1 (top) or 2 (bottom)");
            out.bannerSettings.size = static_cast<BannerSize>(size);
            out.bannerSettings.position = static_cast<BannerPosition>(position);
        } else {
            engine::LogWarning("MediationSettings: {}: unknown key, ignored", key);
        }
    }
    return true;
}

NetworkMediation::NetworkMediation(MediationSdk& s, MediationSettings m, NetworkMediationTimings t,
                                   const engine::PlatformServices* platform)
    : AdvertisingMediation(platform), sdk(&s), settings(std::move(m)), timings(t), retryDelay(t.retrySeconds) {}

// Called here because once this destructor has finished, a virtual call from the base class no
// longer reaches this class's ShutdownInternal.
NetworkMediation::~NetworkMediation() { Shutdown(); }

// Subscribes the handler and stores a closure that undoes it. The events have different argument
// types, and the closures let one list hold them all. Each closure refers to the event inside the
// SDK, so the SDK must live until ShutdownInternal has run.
template <typename... Args, typename F>
void NetworkMediation::On(engine::Event<Args...>& event, F handler) {
    const engine::EventToken token = event.Subscribe(handler);
    unsubscribers.push_back([&event, token] { event.Unsubscribe(token); });
}

void NetworkMediation::LogError(const char* handler, const SdkError& error) {
    engine::LogError("{}{}: code: {}, description: {}", ERROR_PREFIX, handler, error.code, error.description);
}

// Builds the ad unit list and the subscriptions in one pass, so a module that is switched off is
// neither requested nor listened to. Handlers are attached before Init, so events raised during
// that call are not missed.
void NetworkMediation::InitializeInternal() {
    sdk->ReportAppStart();
    sdk->SetClientSideCallbacks(true);
    std::vector<std::string> adUnits;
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
    // Only requested by name: the adapter handles no offer wall events.
    if (settings.Has(MediationModule::Offerwall)) adUnits.emplace_back("offerwall");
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
    // State left by the previous video is cleared before the SDK call. A grace wait still running
    // would otherwise cancel the new video, and an old reward flag would turn an early close into
    // a success. Clearing after the call could erase events the SDK raises inside it.
    graceLeft = -1.0;
    rewardSeen = closedSeen = false;
    sdk->ShowRewardedVideo();
}

void NetworkMediation::ShowInterstitialInternal() { sdk->ShowInterstitial(); }

void NetworkMediation::ShutdownInternal() {
    // Handlers go first, so nothing the SDK raises while destroying the banner comes back here.
    // Emptying the list keeps a second shutdown from unsubscribing again.
    for (auto& unsubscribe : unsubscribers) unsubscribe();
    unsubscribers.clear();
    if (settings.Has(MediationModule::Banner) && isBannerAvailable) sdk->DestroyBanner();
    isBannerAvailable = false;
    // Stops both timers, so a later Tick neither loads an interstitial nor reports a cancelled
    // video.
    retryIn = graceLeft = -1.0;
}

// Each timer fires when it drops below zero, not on reaching it: a retry set to 2.0 and ticked by
// 0.5 stands at 0 after four ticks and loads on the fifth.
void NetworkMediation::Tick(double realSeconds) {
    if (retryIn >= 0.0) {
        retryIn -= realSeconds;
        if (retryIn < 0.0) {
            // Reset before the load: if the SDK fails inside that call, the handler schedules the
            // next retry here, and a reset afterwards would wipe it.
            retryIn = -1.0;
            if (isInitialized) sdk->LoadInterstitial();
        }
    }
    if (graceLeft >= 0.0) {
        graceLeft -= realSeconds;
        if (graceLeft < 0.0) {
            graceLeft = -1.0;
            SendVideoStatusCallback(ShowAdStatus::Cancelled);
        }
    }
}

void NetworkMediation::RewardedVideoAdStartedEvent() {
    engine::LogDebug("NetworkMediation.RewardedVideoAdStartedEvent");
    SendAnalytics(AnalyticsKeys::REWARDED_VIDEO_START_SHOW);
}

// Shared by the "ended" and "rewarded" events, whichever comes first. With a grace of 1.0, a
// reward 0.4 seconds after the close finds closedSeen set, stops the wait and reports Success;
// with no reward in that second, Tick reports Cancelled instead.
void NetworkMediation::RewardEarned() {
    rewardSeen = true;
    if (!closedSeen) return;  // still on screen: the player closes it
    graceLeft = -1.0;
    SendVideoStatusCallback(ShowAdStatus::Success);
}

void NetworkMediation::RewardedVideoAdEndedEvent() {
    engine::LogDebug("NetworkMediation.RewardedVideoAdEndedEvent");
    SendAnalytics(AnalyticsKeys::REWARDED_VIDEO_FINISH_SHOW);
    RewardEarned();
}

void NetworkMediation::RewardedVideoAdRewardedEvent() {
    engine::LogDebug("NetworkMediation.RewardedVideoAdRewardedEvent");
    RewardEarned();
}

void NetworkMediation::RewardedVideoAdClosedEvent() {
    engine::LogDebug("NetworkMediation.RewardedVideoAdClosedEvent");
    // A close with no video pending must not report a status or start a wait.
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
    // Ends any wait, so Tick does not add a second Cancelled for the same video.
    graceLeft = -1.0;
    SendVideoStatusCallback(ShowAdStatus::Cancelled);
}

void NetworkMediation::InterstitialAdShowSucceededEvent() {
    engine::LogDebug("NetworkMediation.InterstitialAdShowSucceededEvent");
    SendAnalytics(AnalyticsKeys::INTERSTITAL_SHOW);
}

void NetworkMediation::InterstitialAdClosedEvent() {
    engine::LogDebug("NetworkMediation.InterstitialAdClosedEvent");
    // An interstitial has nothing to earn, so any close counts as Success. The next one is
    // requested right away, since the SDK does not load interstitials by itself.
    SendInterstitialStatusCallback(ShowAdStatus::Success);
    sdk->LoadInterstitial();
}

void NetworkMediation::InterstitialAdShowFailedEvent(const SdkError& error) {
    engine::LogDebug("NetworkMediation.InterstitialAdShowFailedEvent");
    LogError("InterstitialAdShowFailedEvent", error);
    // If this load fails at once, its handler only starts the retry timer, so the two failure
    // handlers cannot call each other in a loop.
    sdk->LoadInterstitial();
    SendInterstitialStatusCallback(ShowAdStatus::Cancelled);
}

void NetworkMediation::InterstitialAdLoadFailedEvent(const SdkError& error) {
    engine::LogDebug("NetworkMediation.InterstitialAdLoadFailedEvent");
    LogError("InterstitialAdLoadFailedEvent", error);
    // Later, and later each time: never from inside the failing call.
    if (retryIn < 0.0) {
        // Takes the current delay, then doubles it for next time. With the default timings,
        // failures in a row wait 2, 4, 8, 16, 32 and then 60 seconds, as 64 is capped. A failure
        // while a retry is already scheduled neither restarts the countdown nor doubles the delay.
        retryIn = retryDelay;
        retryDelay = std::min(retryDelay * 2.0, timings.retryMaxSeconds);
    }
}

void NetworkMediation::InterstitialAdReadyEvent() {
    engine::LogDebug("NetworkMediation.InterstitialAdReadyEvent");
    retryDelay = timings.retrySeconds;
}

void NetworkMediation::BannerAdLoadedEvent() {
    engine::LogDebug("NetworkMediation.BannerAdLoadedEvent");
    // Remembered from the events because the SDK interface has no query for a loaded banner;
    // ShutdownInternal also uses it to decide whether there is one to destroy.
    isBannerAvailable = true;
}

void NetworkMediation::BannerAdLoadFailedEvent(const SdkError& error) {
    engine::LogDebug("NetworkMediation.BannerAdLoadFailedEvent");
    LogError("BannerAdLoadFailedEvent", error);
    isBannerAvailable = false;
}

}  // namespace game
