#pragma once
// Our advertising network: house adverts that the game draws itself
// (HouseAdverts shows the cards and the banner strip). Loads take
// loadLatencySeconds of real time and find an advert with probability
// fillRate; failures can be injected (every load fails, or every show).
// With a latency of 0 a load answers inside the call, as some SDKs do.
//
// Interstitial: a full-screen card whose close button appears after
// interstitialCloseDelaySeconds. Rewarded video: a card with a countdown of
// rewardedSeconds; closing it before the end is a cancelled video, running it
// out reports "ended" and "rewarded" (or "rewarded" only after "closed" when
// rewardedAfterClose is set, as some networks do). Banner: a strip at the
// bottom of the screen once loaded and displayed.
//
// Time: Advance(seconds) with real (unscaled) seconds; game time stands
// still while a full-screen advert is up. Events are raised on the calling
// (main) thread. Loads fail while the platform reports no internet.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "game/services/MediationSdk.h"
#include "game/services/ServicesSettings.h"

namespace engine {
class PlatformServices;
}

namespace game {

class SimulatedMediationSdk final : public MediationSdk {
public:
    enum class Card { None, Interstitial, Rewarded };

    // platform: optional (null: always reachable); outlives the SDK.
    SimulatedMediationSdk(SimulatedAdSettings settings, const engine::PlatformServices* platform,
                          std::uint32_t seed = 1);

    SimulatedAdSettings& Settings() { return settings; }
    const SimulatedAdSettings& Settings() const { return settings; }

    void Advance(double seconds);
    // The player presses the card's close button; ignored until it shows.
    void UserClose();
    // The player presses the banner.
    void UserClickBanner();

    Card Showing() const { return card; }
    double SecondsShown() const { return shown; }
    bool CloseAllowed() const;
    // Seconds left on the rewarded countdown (0 when run out or not showing).
    double RewardRemaining() const;
    bool BannerVisible() const { return bannerLoaded && bannerDisplayed && card == Card::None; }
    bool Initialized() const { return initialized; }
    int Validations() const { return validations; }
    const std::vector<std::string>& AdUnits() const { return adUnits; }

    // MediationSdk
    void ReportAppStart() override {}
    void SetClientSideCallbacks(bool) override {}
    void Init(const std::string& appKey, const std::vector<std::string>& adUnits) override;
    void ShouldTrackNetworkState(bool) override {}
    void SetAdaptersDebug(bool enabled) override { adaptersDebug = enabled; }
    void ValidateIntegration() override;
    std::string Version() const override { return "house-1.0"; }
    void LoadBanner(BannerSize size, BannerPosition position) override;
    void DisplayBanner() override { bannerDisplayed = true; }
    void HideBanner() override { bannerDisplayed = false; }
    void DestroyBanner() override;
    void LoadInterstitial() override;
    bool IsInterstitialReady() const override { return interstitial.ready; }
    void ShowInterstitial() override;
    bool IsRewardedVideoAvailable() const override { return rewarded.ready; }
    void ShowRewardedVideo() override;
    void OnApplicationPause(bool paused) override { this->paused = paused; }

    static constexpr int ERROR_NO_FILL = 509;
    static constexpr int ERROR_INJECTED = 520;
    static constexpr int ERROR_NO_INTERNET = 521;
    static constexpr double REWARDED_RELOAD_SECONDS = 5.0;
    // Frame times summed up fall a hair short of a whole countdown.
    static constexpr double TIME_EPSILON = 1e-6;  // the SDK's own retry of a rewarded load

private:
    struct Load {
        bool loading = false;
        bool ready = false;
        double remaining = 0.0;
    };
    enum class Kind { Interstitial, Rewarded, Banner };
    void StartLoad(Kind kind, double delay);
    void FinishLoad(Kind kind);
    bool Reachable() const;

    SimulatedAdSettings settings;
    const engine::PlatformServices* platform;
    std::mt19937 random;
    bool initialized = false;
    bool adaptersDebug = false;
    bool paused = false;
    int validations = 0;
    std::vector<std::string> adUnits;
    Load interstitial, rewarded, banner;
    bool bannerLoaded = false;
    bool bannerDisplayed = false;
    Card card = Card::None;
    double shown = 0.0;
    bool rewardEarned = false;
};

}  // namespace game
