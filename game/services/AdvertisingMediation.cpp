/*
 * Guards an advert adapter's own hooks: a show request either gets an immediate status or leaves
 * its callback waiting while the adapter works. Initialize has to run first, since isInitialized
 * gates loading, showing, banners, pausing and shutdown alike. A subclass ends a show by calling
 * the matching Send method, which releases the stored callback.
 */
#include "game/services/AdvertisingMediation.h"

#include "engine/platform/PlatformServices.h"

namespace game {

const char* ToString(ShowAdStatus status) {
    switch (status) {
        case ShowAdStatus::None: return "None";
        case ShowAdStatus::Success: return "Success";
        case ShowAdStatus::NoInternetAvailable: return "NoInternetAvailable";
        case ShowAdStatus::NoAvailable: return "NoAvailable";
        case ShowAdStatus::Cancelled: return "Cancelled";
        case ShowAdStatus::InitializeFailed: return "InitializeFailed";
        case ShowAdStatus::Busy: return "Busy";
    }
    // Reached only by a value outside the enumerators; with no default case, compilers can warn
    // when a new status lacks a name.
    return "None";
}

bool AdvertisingMediation::Reachable() const { return !platform || platform->IsInternetReachable(); }

void AdvertisingMediation::Initialize() {
    if (isInitialized) return;
    InitializeInternal();
    // Set before LoadAds, which does nothing while the flag is false.
    isInitialized = true;
    LoadAds();
}

void AdvertisingMediation::LoadAds() {
    if (isInitialized) LoadAdsInternal();
}

// The order decides which reason wins: offline with nothing loaded gives NoInternetAvailable, not
// NoAvailable.
ShowAdStatus AdvertisingMediation::ImmediateAnswer(bool available) const {
    if (!isInitialized) return ShowAdStatus::InitializeFailed;
    if (!Reachable()) return ShowAdStatus::NoInternetAvailable;
    if (!available) return ShowAdStatus::NoAvailable;
    return ShowAdStatus::None;
}

void AdvertisingMediation::ShowVideo(ResultCallback resultCallback) {
    // The && keeps an uninitialised adapter from being asked about availability.
    const ShowAdStatus answer = ImmediateAnswer(isInitialized && IsVideoAvailable());
    if (answer != ShowAdStatus::None) {
        if (resultCallback) resultCallback(answer);
        return;
    }
    // Stored before the adapter starts, so a status reported from inside ShowVideoInternal still
    // finds its callback.
    showVideoResultCallback = std::move(resultCallback);
    ShowVideoInternal();
}

void AdvertisingMediation::ShowInterstitial(ResultCallback resultCallback) {
    const ShowAdStatus answer = ImmediateAnswer(isInitialized && IsInterstitialAvailable());
    if (answer != ShowAdStatus::None) {
        if (resultCallback) resultCallback(answer);
        return;
    }
    showInterstitialResultCallback = std::move(resultCallback);
    ShowInterstitialInternal();
}

void AdvertisingMediation::ShowBanner() {
    if (isInitialized && IsBannerAvailable() && Reachable()) ShowBannerInternal();
}

void AdvertisingMediation::HideBanner() {
    if (isInitialized) HideBannerInternal();
}

void AdvertisingMediation::PauseApplication(bool isPaused) {
    if (isInitialized) PauseApplicationInternal(isPaused);
}

void AdvertisingMediation::Shutdown() {
    if (!isInitialized) return;
    ShutdownInternal();
    isInitialized = false;
}

void AdvertisingMediation::SendVideoStatusCallback(ShowAdStatus status) {
    // Moved out and cleared before the call, so a callback that requests the next video can store
    // a new one without this method wiping it.
    ResultCallback callback = std::move(showVideoResultCallback);
    showVideoResultCallback = nullptr;
    if (callback) callback(status);
}

void AdvertisingMediation::SendInterstitialStatusCallback(ShowAdStatus status) {
    ResultCallback callback = std::move(showInterstitialResultCallback);
    showInterstitialResultCallback = nullptr;
    if (callback) callback(status);
}

}  // namespace game
