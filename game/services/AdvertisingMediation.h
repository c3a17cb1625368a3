#pragma once
// The mediation adapter the advertising facade owns. The non-virtual entry
// points guard the virtual ones: a show request is answered at once with
// InitializeFailed (adapter not initialised), NoInternetAvailable (the
// platform reports no reachability) or NoAvailable (nothing ready), and
// otherwise kept as the one pending callback of its kind until the adapter
// reports the status (SendVideoStatusCallback / SendInterstitialStatusCallback),
// which calls it once and clears it; later reports find no callback.
// Main thread; Tick gets real seconds for the adapter's own timers.

#include <functional>
#include <string>

#include "game/services/ShowAdStatus.h"

namespace engine {
class PlatformServices;
class Scene;
}  // namespace engine

namespace game {

class AdvertisingMediation {
public:
    using ResultCallback = std::function<void(ShowAdStatus)>;

    // platform: optional (null: always reachable); outlives the adapter.
    explicit AdvertisingMediation(const engine::PlatformServices* platform) : platform(platform) {}
    virtual ~AdvertisingMediation() = default;
    AdvertisingMediation(const AdvertisingMediation&) = delete;
    AdvertisingMediation& operator=(const AdvertisingMediation&) = delete;

    bool IsInitialized() const { return isInitialized; }
    void Initialize();
    void LoadAds();
    void ShowVideo(ResultCallback resultCallback);
    void ShowInterstitial(ResultCallback resultCallback);
    void ShowBanner();
    void HideBanner();
    void PauseApplication(bool isPaused);
    void Shutdown();
    virtual void Tick(double /*realSeconds*/) {}

    // The owning facade's scene, given before Initialize: the adapter reaches
    // analytics and the debug overlay through it. Null reaches neither.
    const engine::Scene* scene = nullptr;

    virtual bool IsVideoAvailable() const = 0;
    virtual bool IsInterstitialAvailable() const = 0;
    virtual bool IsBannerAvailable() const = 0;
    virtual std::string SDKVersion() const = 0;

    bool HasPendingVideo() const { return static_cast<bool>(showVideoResultCallback); }
    bool HasPendingInterstitial() const { return static_cast<bool>(showInterstitialResultCallback); }

protected:
    virtual void InitializeInternal() = 0;
    virtual void LoadAdsInternal() = 0;
    virtual void ShowVideoInternal() = 0;
    virtual void ShowInterstitialInternal() = 0;
    virtual void ShutdownInternal() = 0;
    virtual void ShowBannerInternal() = 0;
    virtual void HideBannerInternal() = 0;
    virtual void PauseApplicationInternal(bool isPaused) = 0;

    void SendVideoStatusCallback(ShowAdStatus status);
    void SendInterstitialStatusCallback(ShowAdStatus status);
    bool Reachable() const;

    bool isInitialized = false;
    ResultCallback showVideoResultCallback;
    ResultCallback showInterstitialResultCallback;

private:
    // The status a show request gets at once, or None when it may go ahead.
    ShowAdStatus ImmediateAnswer(bool available) const;
    const engine::PlatformServices* platform;
};

}  // namespace game
