#pragma once
// The advertising facade the game talks to. It owns one mediation adapter,
// freezes game time while a full-screen advert is up (and gives back the
// time scale it found), hides and restores the banner around it, applies the
// pacing (seconds on the monotonic clock and floors since the last
// full-screen advert, both from remote values) and answers every show
// request exactly once with a ShowAdStatus: Busy at once when another
// full-screen advert is up, NoAvailable at once when the pacing holds an
// interstitial back. Main thread.

#include <functional>
#include <memory>

#include "engine/core/Event.h"
#include "engine/platform/Clock.h"
#include "game/services/AdvertisingMediation.h"
#include "game/services/ShowAdStatus.h"
#include "game/util/SingletonComponent.h"

namespace engine {
class PlatformServices;
}

namespace game {

class AdvertisingManager : public SingletonComponent<AdvertisingManager> {
public:
    using ResultCallback = std::function<void(ShowAdStatus)>;
    // Makes the adapter when the manager initialises (scene-set). Without one
    // the manager has no adapter and every request answers InitializeFailed.
    std::function<std::unique_ptr<AdvertisingMediation>()> makeMediation;
    const engine::PlatformServices* platform = nullptr;  // scene-set; optional: the monotonic clock

    int secondsBetweenInterstitial = 0;
    int floorsBetweenInterstitial = 0;

    void DeclareLinks(engine::Links& links) const override;
    void OnCreate() override;
    void OnDestroy() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

    void Initialize();
    // Virtual so that tests of the screens can stand in for the adverts.
    virtual bool IsVideoAvailable() const;
    virtual bool IsInterstitialAvailable() const;
    bool IsAdsActive() const { return isInterstitialActive || isVideoActive; }
    bool IsBannerActive() const { return isBannerActive; }
    int FloorsCountWithoutInterstitial() const { return floorsCountWithoutInterstitial; }
    void SetFloorsCountWithoutInterstitial(int value) { floorsCountWithoutInterstitial = value; }
    // Monotonic seconds since the last full-screen advert ended (or the manager was made).
    double SecondsSinceLastInterstitial() const;

    virtual void ShowBanner();
    virtual void HideBanner();
    virtual void ShowVideo(ResultCallback callback);
    virtual void ShowInterstitial(ResultCallback onFinishInterstitial);

    AdvertisingMediation* Mediation() { return advertisingMediation.get(); }

private:
    enum class Kind { Video, Interstitial };
    void Show(Kind kind, ResultCallback callback);
    void RemoteConfigManager_OnRemoteFetchComplete();
    double Now() const;

    std::unique_ptr<AdvertisingMediation> advertisingMediation;
    engine::SystemClock systemClock;
    bool isInterstitialActive = false;
    bool isVideoActive = false;
    bool isBannerActive = false;
    bool isInitialized = false;
    double lastInterstitialDate = 0.0;  // monotonic seconds
    int floorsCountWithoutInterstitial = 0;
    engine::EventToken remoteToken;
};

}  // namespace game
