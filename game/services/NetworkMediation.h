#pragma once
// The adapter over a MediationSdk: subscribes to the SDK's events for the
// modules in MediationSettings and turns them into statuses for the facade.
// Each handled event writes a debug line naming its handler; SDK errors are
// logged as errors, "code: {0}, description: {1}".
//
// Two things it settles that the SDK's raw events would get wrong:
// - a failed interstitial load is retried after a delay that starts at
//   retrySeconds and doubles up to retryMaxSeconds (an SDK that fails inside
//   the load call would otherwise recurse without end); a ready interstitial
//   resets the delay;
// - a rewarded video settles when the player has left it: "ended" or
//   "rewarded" alone leave the advert on screen, so the game would go on
//   under it; "closed" after either is a success, and a "closed" that
//   arrives first waits rewardGraceSeconds for a late "rewarded" before the
//   video counts as cancelled.
// Main thread.

#include <vector>

#include "engine/core/Event.h"
#include "game/services/AdvertisingMediation.h"
#include "game/services/MediationSettings.h"

namespace game {

struct NetworkMediationTimings {
    double retrySeconds = 2.0;
    double retryMaxSeconds = 60.0;
    double rewardGraceSeconds = 1.0;
};

class NetworkMediation final : public AdvertisingMediation {
public:
    static constexpr const char* ERROR_PREFIX = "NetworkMediation SDK error: ";

    NetworkMediation(MediationSdk& sdk, MediationSettings settings, NetworkMediationTimings timings,
                     const engine::PlatformServices* platform);
    ~NetworkMediation() override;

    bool IsVideoAvailable() const override { return sdk->IsRewardedVideoAvailable(); }
    bool IsInterstitialAvailable() const override { return sdk->IsInterstitialReady(); }
    bool IsBannerAvailable() const override { return isBannerAvailable; }
    std::string SDKVersion() const override { return sdk->Version(); }
    void Tick(double realSeconds) override;

    double NextRetryDelay() const { return retryDelay; }
    bool RetryScheduled() const { return retryIn >= 0.0; }

protected:
    void InitializeInternal() override;
    void LoadAdsInternal() override;
    void ShowVideoInternal() override;
    void ShowInterstitialInternal() override;
    void ShutdownInternal() override;
    void ShowBannerInternal() override { sdk->DisplayBanner(); }
    void HideBannerInternal() override { sdk->HideBanner(); }
    void PauseApplicationInternal(bool isPaused) override { sdk->OnApplicationPause(isPaused); }

private:
    template <typename... Args, typename F>
    void On(engine::Event<Args...>& event, F handler);
    static void LogError(const char* handler, const SdkError& error);

    void RewardedVideoAdStartedEvent();
    void RewardEarned();
    void RewardedVideoAdEndedEvent();
    void RewardedVideoAdRewardedEvent();
    void RewardedVideoAdClosedEvent();
    void RewardedVideoAdShowFailedEvent(const SdkError& error);
    void InterstitialAdShowSucceededEvent();
    void InterstitialAdClosedEvent();
    void InterstitialAdShowFailedEvent(const SdkError& error);
    void InterstitialAdLoadFailedEvent(const SdkError& error);
    void InterstitialAdReadyEvent();
    void BannerAdLoadedEvent();
    void BannerAdLoadFailedEvent(const SdkError& error);

    MediationSdk* sdk;
    MediationSettings settings;
    NetworkMediationTimings timings;
    bool isBannerAvailable = false;
    std::vector<std::function<void()>> unsubscribers;
    double retryDelay;      // the next retry's delay
    double retryIn = -1.0;  // seconds to the scheduled retry; < 0: none
    double graceLeft = -1.0;  // a "closed" waits for "rewarded"; < 0: not waiting
    bool rewardSeen = false;  // "ended" or "rewarded" of the video on screen
    bool closedSeen = false;
};

}  // namespace game
