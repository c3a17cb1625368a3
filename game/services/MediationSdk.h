#pragma once
// What the game uses of an advertising mediation SDK: the calls the adapter
// makes and the events the SDK reports, all on the main thread. The build
// binds it to SimulatedMediationSdk (house adverts); a real network's SDK
// would be another implementation of the same interface.

#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace game {

struct SdkError {
    int code = 0;
    std::string description;
};

// Banner size and position codes the SDK takes.
enum class BannerSize : int { BANNER = 1, LARGE_BANNER = 2, RECTANGLE_BANNER = 3, TABLET_BANNER = 4, SMART_BANNER = 5 };
enum class BannerPosition : int { TOP = 1, BOTTOM = 2 };

class MediationSdk {
public:
    virtual ~MediationSdk() = default;

    virtual void ReportAppStart() = 0;
    virtual void SetClientSideCallbacks(bool enabled) = 0;
    // adUnits: "rewardedvideo", "interstitial", "banner", "offerwall" (any subset, in that order).
    virtual void Init(const std::string& appKey, const std::vector<std::string>& adUnits) = 0;
    virtual void ShouldTrackNetworkState(bool track) = 0;
    virtual void SetAdaptersDebug(bool enabled) = 0;
    virtual void ValidateIntegration() = 0;
    virtual std::string Version() const = 0;

    virtual void LoadBanner(BannerSize size, BannerPosition position) = 0;
    virtual void DisplayBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void DestroyBanner() = 0;

    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialReady() const = 0;
    virtual void ShowInterstitial() = 0;

    // Rewarded videos are loaded by the SDK itself.
    virtual bool IsRewardedVideoAvailable() const = 0;
    virtual void ShowRewardedVideo() = 0;

    virtual void OnApplicationPause(bool paused) = 0;

    engine::Event<> RewardedVideoAdStartedEvent;
    engine::Event<> RewardedVideoAdEndedEvent;
    engine::Event<> RewardedVideoAdRewardedEvent;
    engine::Event<> RewardedVideoAdClosedEvent;
    engine::Event<const SdkError&> RewardedVideoAdShowFailedEvent;
    engine::Event<> RewardedVideoAdOpenedEvent;
    engine::Event<bool> RewardedVideoAvailabilityChangedEvent;

    engine::Event<> InterstitialAdShowSucceededEvent;
    engine::Event<> InterstitialAdClosedEvent;
    engine::Event<const SdkError&> InterstitialAdShowFailedEvent;
    engine::Event<const SdkError&> InterstitialAdLoadFailedEvent;
    engine::Event<> InterstitialAdReadyEvent;
    engine::Event<> InterstitialAdOpenedEvent;
    engine::Event<> InterstitialAdClickedEvent;

    engine::Event<> BannerAdLoadedEvent;
    engine::Event<const SdkError&> BannerAdLoadFailedEvent;
    engine::Event<> BannerAdClickedEvent;
    engine::Event<> BannerAdScreenPresentedEvent;
    engine::Event<> BannerAdScreenDismissedEvent;
    engine::Event<> BannerAdLeftApplicationEvent;
};

}  // namespace game
